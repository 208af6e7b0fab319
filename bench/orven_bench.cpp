// orven_bench [RECORDS [ROUNDS]]: edit evaluation of the engine on generated
// personnel records, for each sample edit set, measured three ways:
//   baseline   a plain pass over the same records that only cuts out the
//              fields (line end, padding, one view per field), which is the
//              least any checker must do per record;
//   no-op      Edit_RunEdits with a callback that does nothing: the cost of
//              the engine call and the evaluation;
//   host-like  Edit_RunEdits with a callback that copies what it is given
//              and asks for the edit's details, as a host that reports
//              failures does: adds the cost of the callbacks.
// Each figure is the best of ROUNDS passes and is printed as records per
// second and as a ratio to the baseline measured in the same run, so the
// numbers compare across machines.  Nothing is asserted.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "best_of.h"
#include "metafile_builder.h"
#include "personnel_data.h"
#include "support/orven_library.h"

namespace {

struct Field {
  int start;
  int length;
};
// The PERSONNEL layout of personnel.sql.
constexpr Field kFields[] = {{1, 6},  {7, 20}, {27, 15}, {42, 1},  {43, 8}, {51, 8},
                             {59, 4}, {63, 2}, {65, 7},  {72, 2},  {74, 1}, {75, 4}};


// What the host-like callback keeps.
struct Host {
  testing_support::OrvenLibrary* lib;
  int handle;
  long failures = 0;
  long fields = 0;
  char tag[64] = {}, message[512] = {}, value[2001] = {};

  static void ORVEN_CALLBACK onDetail(void* context, int, int, int, int, const char*,
                                      const char*, int, const char*, const char* value) {
    auto* host = static_cast<Host*>(context);
    std::snprintf(host->value, sizeof host->value, "%s", value);
    ++host->fields;
  }
  static void ORVEN_CALLBACK onFailure(void* context, const char* tag, const char*,
                                       const char*, const char*, const char* text) {
    auto* host = static_cast<Host*>(context);
    std::snprintf(host->tag, sizeof host->tag, "%s", tag);
    std::snprintf(host->message, sizeof host->message, "%s", text);
    ++host->failures;
    host->lib->Edit_GetEditDetails(host->handle, tag, host, &Host::onDetail);
  }
};

void ORVEN_CALLBACK ignore(void*, const char*, const char*, const char*, const char*,
                           const char*) {}

void print(const char* label, size_t records, double seconds, double baseline) {
  std::printf("  %-34s %12.0f records/s   %7.2fx baseline\n", label,
              static_cast<double>(records) / seconds, seconds / baseline);
}

}  // namespace

int main(int argc, char** argv) {
  const int recordCount = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (recordCount < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: orven_bench [RECORDS [ROUNDS]]\n");
    return 2;
  }

  const std::string metafile = "orven_bench.meta";
  std::string error;
  if (!orven_samples::buildMetafile(orven_samples::personnelMetafileSql(), metafile, &error)) {
    std::fprintf(stderr, "orven_bench: %s\n", error.c_str());
    return 1;
  }
  orven_samples::PersonnelGenerator generator(2024, 0.2);
  std::vector<std::string> records;
  records.reserve(static_cast<size_t>(recordCount));
  for (int i = 0; i < recordCount; ++i) records.push_back(generator.next());

  testing_support::OrvenLibrary lib;
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "orven_bench: cannot load " ORVEN_LIBRARY_NAME "\n");
    return 1;
  }
  char text[300] = {0};
  int handle = -1;
  int version = 0;
  if (lib.Edit_Initialize(&handle, metafile.c_str(), text, sizeof text, &version) != 0) {
    std::fprintf(stderr, "orven_bench: %s\n", text);
    return 1;
  }

  // The baseline keeps its work observable so that it is not optimised away.
  unsigned long checksum = 0;
  std::string padded;
  std::string_view views[sizeof kFields / sizeof kFields[0]];
  const double baseline = best(rounds, [&] {
    for (const std::string& record : records) {
      size_t length = std::strlen(record.c_str());
      if (length > 0 && record[length - 1] == '\n') --length;
      if (length > 0 && record[length - 1] == '\r') --length;
      padded.assign(record, 0, length);
      if (padded.size() < orven_samples::kPersonnelRecordLength)
        padded.append(orven_samples::kPersonnelRecordLength - padded.size(), ' ');
      for (size_t i = 0; i < sizeof kFields / sizeof kFields[0]; ++i) {
        views[i] = std::string_view(padded.data() + kFields[i].start - 1,
                                    static_cast<size_t>(kFields[i].length));
        checksum += static_cast<unsigned char>(views[i][0]);
      }
    }
  });

  std::printf("Edit evaluation on %d personnel records (20%% faulty), best of %d\n",
              recordCount, rounds);
  print("baseline: field extraction only", records.size(), baseline, baseline);
  for (const char* set : {"PERS_CORE", "PERS_AUDIT"}) {
    if (lib.Edit_LoadEditSet(handle, set, "PERSONNEL") != 0) {
      std::fprintf(stderr, "orven_bench: cannot load %s\n", set);
      return 1;
    }
    long errors = 0;
    const double noop = best(rounds, [&] {
      for (const std::string& record : records) {
        int count = 0;
        lib.Edit_RunEdits(handle, set, "PERSONNEL", record.c_str(), 0, &count, nullptr,
                          &ignore);
        errors += count;
      }
    });
    Host host{&lib, handle};
    const double hostLike = best(rounds, [&] {
      for (const std::string& record : records) {
        int count = 0;
        lib.Edit_RunEdits(handle, set, "PERSONNEL", record.c_str(), 0, &count, &host,
                          &Host::onFailure);
      }
    });
    std::printf("%s (%ld failures and %ld detail fields per pass)\n", set,
                host.failures / rounds, host.fields / rounds);
    print("engine, no-op callback", records.size(), noop, baseline);
    print("engine, host-like callback", records.size(), hostLike, baseline);
    std::printf("  %-34s %12.1f ns per record\n", "callbacks alone",
                (hostLike - noop) * 1e9 / static_cast<double>(records.size()));
    checksum += static_cast<unsigned long>(errors);
  }
  lib.Edit_Exit(handle);
  std::remove(metafile.c_str());
  std::printf("(checksum %lu)\n", checksum);
  return 0;
}
