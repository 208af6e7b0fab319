// engine_alone METAFILE LAYOUT DATAFILE SET...: the least a host of the
// engine must do for a run, as the baseline of scripts/bench's end-to-end
// figures: opens the metafile, loads each edit set against the layout, and
// hands every line of the data file to the engine once per set, with a
// failure callback that does nothing.  No storage, no log, no report.
// Prints the number of records and of failing edits.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/orven_library.h"

namespace {

void ORVEN_CALLBACK ignore(void*, const char*, const char*, const char*, const char*,
                           const char*) {}

struct Run {
  testing_support::OrvenLibrary* lib;
  int handle;
  const char* layout;
  std::vector<const char*> sets;
  long records = 0;
  long failures = 0;

  // One record, without its line feed, as a terminated text.
  bool record(const char* text) {
    ++records;
    for (const char* set : sets) {
      int count = 0;
      if (lib->Edit_RunEdits(handle, set, layout, text, 0, &count, nullptr, &ignore) != 0)
        return false;
      failures += count;
    }
    return true;
  }
};

// Splits the file into lines and runs each; false on a read or run failure.
bool runFile(std::FILE* file, Run* run) {
  std::vector<char> buffer(1 << 20);
  std::string line;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    const char* p = buffer.data();
    const char* end = p + n;
    while (const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p))) {
      line.append(p, lf);
      if (!run->record(line.c_str())) return false;
      line.clear();
      p = lf + 1;
    }
    line.append(p, end);
  }
  if (std::ferror(file)) return false;
  return line.empty() || run->record(line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: engine_alone METAFILE LAYOUT DATAFILE SET...\n");
    return 2;
  }
  testing_support::OrvenLibrary lib;
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "engine_alone: cannot load " ORVEN_LIBRARY_NAME "\n");
    return 1;
  }
  char text[300] = {0};
  int handle = -1;
  int version = 0;
  if (lib.Edit_Initialize(&handle, argv[1], text, sizeof text, &version) != 0) {
    std::fprintf(stderr, "engine_alone: %s\n", text);
    return 1;
  }
  Run run{&lib, handle, argv[2], {}};
  for (int i = 4; i < argc; ++i) {
    if (lib.Edit_LoadEditSet(handle, argv[i], argv[2]) != 0) {
      std::fprintf(stderr, "engine_alone: cannot load %s\n", argv[i]);
      return 1;
    }
    run.sets.push_back(argv[i]);
  }
  std::FILE* file = std::fopen(argv[3], "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "engine_alone: cannot open %s\n", argv[3]);
    return 1;
  }
  const bool ok = runFile(file, &run);
  std::fclose(file);
  lib.Edit_Exit(handle);
  if (!ok) {
    std::fprintf(stderr, "engine_alone: the run failed at record %ld\n", run.records);
    return 1;
  }
  std::printf("%ld records, %ld failing edits\n", run.records, run.failures);
  return 0;
}
