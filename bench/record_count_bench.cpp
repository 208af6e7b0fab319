// record_count_bench [RECORDS [ROUNDS]]: the line count `quillark run`
// makes before a run over a whole data file, against a baseline measured in
// the same run on the same file:
//   baseline   64 KiB reads and a test of every byte;
//   memchr     the command line's count: 1 MiB reads and memchr, in stretches
//              read at once (one a core) for a file of 16 MB or more.
// Each figure is the best of ROUNDS passes (after one pass that brings the
// file into the page cache), printed as MB per second and as a ratio to the
// baseline.  Nothing is asserted.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "best_of.h"
#include "cli/commands/record_count.h"
#include "personnel_data.h"

namespace {

long long byteLoopCount(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  long long lines = 0;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    for (size_t i = 0; i < n; ++i)
      if (buffer[i] == '\n') ++lines;
  std::fclose(file);
  return lines;
}


}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 2000000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string path = "record_count_bench.dat";
  orven_samples::PersonnelDataStats stats;
  if (!orven_samples::writePersonnelData(path, records, 0.1, 1u, &stats)) {
    std::fprintf(stderr, "record_count_bench: cannot write %s\n", path.c_str());
    return 1;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::fseek(file, 0, SEEK_END);
  const double megabytes = std::ftell(file) / 1e6;
  std::fclose(file);
  long long counted = 0;
  int lines = 0;
  byteLoopCount(path);  // into the page cache
  const double baseline = best(rounds, [&] { counted = byteLoopCount(path); });
  const double fast = best(rounds, [&] { lines = quillark_cli::countRecords(path); });
  std::remove(path.c_str());
  if (counted != lines || lines != records) {
    std::fprintf(stderr, "record_count_bench: counts differ: %lld, %d, %d\n", counted, lines,
                 records);
    return 1;
  }
  std::printf("line count of %d records (%.0f MB), best of %d:\n", records, megabytes, rounds);
  std::printf("  baseline (byte loop)  %8.0f MB/s\n", megabytes / baseline);
  std::printf("  memchr                %8.0f MB/s  %.2fx the speed of the byte loop\n",
              megabytes / fast, baseline / fast);
  return 0;
}
