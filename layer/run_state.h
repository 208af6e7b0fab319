// RunState: the working values of one run, shared by the run driver and the
// record loop and released with the run.
#ifndef QUILLARK_LAYER_RUN_STATE_H_
#define QUILLARK_LAYER_RUN_STATE_H_

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/catalogue_records.h"
#include "layer/run_log.h"

namespace quillark {

// A C file closed with its owner.
struct DataFile {
  DataFile() = default;
  ~DataFile() { close(); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  bool open(const char* path) {
    close();
    file = std::fopen(path, "rb");
    return file != nullptr;
  }
  void close() {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
  }
  std::FILE* file = nullptr;
};

struct RunState {
  RunLog log;
  std::uint64_t startTicks = 0;
  std::time_t startTime = 0;
  int result = 0;  // -1 once any problem was met

  int recordSize = 0;
  std::vector<char> recordBuffer;  // recordSize + 3 bytes
  int recordsInFile = 0;
  int total = 0;                   // records the range asks for

  std::vector<LayoutField> recordIdentifiers;
  std::vector<LayoutField> sortedIdentifiers;
  int identifierEnd = 0;
  std::vector<char> paddedBuffer;  // identifierEnd bytes when longer than a record

  DataFile data;  // the record loop's reading of the data file
  int processed = 0;
  int errorRecords = 0;
  int cumulativeErrors = 0;
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_RUN_STATE_H_
