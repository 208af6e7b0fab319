// orven_bench [--baseline ENGINE] [RECORDS [ROUNDS]]: edit evaluation of the
// engine on generated personnel records, for each sample edit set:
//   field extraction  a plain pass over the same records that only cuts out
//                     the fields (line end, padding, one view per field), the
//                     least any checker must do per record;
//   no-op callback    Edit_RunEdits with a callback that does nothing: the
//                     cost of the engine call and the evaluation;
//   host-like         Edit_RunEdits with a callback that copies what it is
//                     given and asks for the edit's details, as a host that
//                     reports failures does.
// With --baseline, a second engine library (another build of the engine,
// loaded from that path) runs the same passes in turn with this one, and
// each figure is also given against it: the median of the ratios of the
// passes of each round, which pairs passes that ran moments apart.  Records
// per second are the best of ROUNDS passes.  Ratios compare passes of the
// same run, so they hold across machines.  Nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metafile_builder.h"
#include "personnel_data.h"
#include "support/orven_library.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Field {
  int start;
  int length;
};
// The PERSONNEL layout of personnel.sql.
constexpr Field kFields[] = {{1, 6},  {7, 20}, {27, 15}, {42, 1},  {43, 8}, {51, 8},
                             {59, 4}, {63, 2}, {65, 7},  {72, 2},  {74, 1}, {75, 4}};

// Seconds of one call of pass().
template <typename Pass>
double timed(Pass pass) {
  const auto start = Clock::now();
  pass();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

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

// One engine library with the sample metafile open.
struct Engine {
  std::unique_ptr<testing_support::OrvenLibrary> lib;
  int handle = -1;
  std::vector<double> noop, hostLike;  // seconds of each round of the current set
  long failures = 0, fields = 0, errors = 0;
};

bool open(const char* file, const std::string& metafile, Engine* engine) {
  engine->lib = std::make_unique<testing_support::OrvenLibrary>(file);
  if (!engine->lib->loaded() || !engine->lib->missing().empty()) {
    std::fprintf(stderr, "orven_bench: cannot load %s\n", file);
    return false;
  }
  char text[300] = {0};
  int version = 0;
  if (engine->lib->Edit_Initialize(&engine->handle, metafile.c_str(), text, sizeof text,
                                   &version) != 0) {
    std::fprintf(stderr, "orven_bench: %s\n", text);
    return false;
  }
  return true;
}

// One round of both passes of `set` over the records on `engine`.
void measure(Engine* e, const char* set, const std::vector<std::string>& records) {
  testing_support::OrvenLibrary& lib = *e->lib;
  const double noop = timed([&] {
    for (const std::string& record : records) {
      int count = 0;
      lib.Edit_RunEdits(e->handle, set, "PERSONNEL", record.c_str(), 0, &count, nullptr,
                        &ignore);
      e->errors += count;
    }
  });
  Host host{&lib, e->handle};
  const double hostLike = timed([&] {
    for (const std::string& record : records) {
      int count = 0;
      lib.Edit_RunEdits(e->handle, set, "PERSONNEL", record.c_str(), 0, &count, &host,
                        &Host::onFailure);
    }
  });
  e->noop.push_back(noop);
  e->hostLike.push_back(hostLike);
  e->failures = host.failures;
  e->fields = host.fields;
}

// "2.1x slower than" / "0.8x the time of" style: seconds against baseline.
void print(const char* label, size_t records, double seconds, double baseline,
           const char* baselineName) {
  const double ratio = seconds / baseline;
  std::printf("  %-30s %11.0f records/s   %6.2fx %s %s\n", label,
              static_cast<double>(records) / seconds, ratio,
              ratio >= 1 ? "slower than" : "the time of", baselineName);
}

double fastest(const std::vector<double>& seconds) {
  return *std::min_element(seconds.begin(), seconds.end());
}

// The median over the rounds of baseline seconds / these seconds.
double medianSpeedUp(const std::vector<double>& these, const std::vector<double>& baseline) {
  std::vector<double> ratios;
  for (size_t i = 0; i < these.size(); ++i) ratios.push_back(baseline[i] / these[i]);
  std::sort(ratios.begin(), ratios.end());
  const size_t n = ratios.size();
  return n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}

double fieldExtraction(const std::vector<std::string>& records, int rounds,
                       unsigned long* checksum) {
  std::string padded;
  std::string_view views[sizeof kFields / sizeof kFields[0]];
  double best = 1e30;
  for (int round = 0; round < rounds; ++round) {
    const double seconds = timed([&] {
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
          *checksum += static_cast<unsigned char>(views[i][0]);
        }
      }
    });
    if (seconds < best) best = seconds;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const char* baselineFile = nullptr;
  int arg = 1;
  if (argc > 2 && std::strcmp(argv[1], "--baseline") == 0) {
    baselineFile = argv[2];
    arg = 3;
  }
  const int recordCount = argc > arg ? std::atoi(argv[arg]) : 200000;
  const int rounds = argc > arg + 1 ? std::atoi(argv[arg + 1]) : 5;
  if (recordCount < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: orven_bench [--baseline ENGINE] [RECORDS [ROUNDS]]\n");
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

  std::vector<Engine> engines(baselineFile ? 2 : 1);
  if (!open(ORVEN_LIBRARY_NAME, metafile, &engines[0])) return 1;
  if (baselineFile && !open(baselineFile, metafile, &engines[1])) return 1;

  // The passes keep their work observable so that none is optimised away.
  unsigned long checksum = 0;
  const double extraction = fieldExtraction(records, rounds, &checksum);
  std::printf("Edit evaluation on %d personnel records (20%% faulty), best of %d\n",
              recordCount, rounds);
  std::printf("  %-30s %11.0f records/s\n", "field extraction alone",
              static_cast<double>(records.size()) / extraction);
  for (const char* set : {"PERS_CORE", "PERS_AUDIT"}) {
    for (Engine& e : engines) {
      if (e.lib->Edit_LoadEditSet(e.handle, set, "PERSONNEL") != 0) {
        std::fprintf(stderr, "orven_bench: cannot load %s\n", set);
        return 1;
      }
      e.noop.clear();
      e.hostLike.clear();
    }
    for (int round = 0; round < rounds; ++round)
      for (Engine& e : engines) measure(&e, set, records);
    const Engine& e = engines[0];
    std::printf("%s (%ld failures and %ld detail fields per pass)\n", set, e.failures,
                e.fields);
    const double noop = fastest(e.noop), hostLike = fastest(e.hostLike);
    print("engine, no-op callback", records.size(), noop, extraction, "field extraction");
    print("engine, host-like callback", records.size(), hostLike, extraction,
          "field extraction");
    std::printf("  %-30s %11.1f ns per record\n", "callbacks alone",
                (hostLike - noop) * 1e9 / static_cast<double>(records.size()));
    if (baselineFile) {
      const Engine& b = engines[1];
      if (b.failures != e.failures || b.fields != e.fields)
        std::printf("  the baseline engine reports %ld failures and %ld fields instead\n",
                    b.failures, b.fields);
      print("baseline engine, no-op", records.size(), fastest(b.noop), extraction,
            "field extraction");
      std::printf("  %-30s %11.2fx the records per second of the baseline engine\n",
                  "no-op callback", medianSpeedUp(e.noop, b.noop));
      std::printf("  %-30s %11.2fx the records per second of the baseline engine\n",
                  "host-like callback", medianSpeedUp(e.hostLike, b.hostLike));
    }
    for (const Engine& x : engines) checksum += static_cast<unsigned long>(x.errors);
  }
  for (Engine& e : engines) e.lib->Edit_Exit(e.handle);
  std::remove(metafile.c_str());
  std::printf("(checksum %lu)\n", checksum);
  return 0;
}
