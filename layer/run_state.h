// RunState: the working values of one run, shared by the run driver and the
// record loop and released with the run.  Its owners release what the run
// holds on every path out of it, in the reverse order of their taking: the
// temporary error database, the data file, the run's metafile handle, the
// run log and last the folder's lock.
#ifndef QUILLARK_LAYER_RUN_STATE_H_
#define QUILLARK_LAYER_RUN_STATE_H_

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/catalogue_records.h"
#include "engine/engine_functions.h"
#include "layer/run_database_file.h"
#include "layer/run_lock.h"
#include "layer/run_log.h"
#include "platform/platform.h"

namespace quillark {

// A C file closed with its owner.
struct DataFile {
  DataFile() = default;
  ~DataFile() { close(); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  bool open(const char* path) {
    close();
    file = platform::openFile(path, "rb");
    return file != nullptr;
  }
  void close() {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
  }
  std::FILE* file = nullptr;
};

// RunMetafile: the run's own metafile handle (the layer's engineHandle),
// closed with Edit_Exit when the run lets it go or ends by any path.
class RunMetafile {
 public:
  RunMetafile() = default;
  ~RunMetafile() { close(); }
  RunMetafile(const RunMetafile&) = delete;
  RunMetafile& operator=(const RunMetafile&) = delete;

  // Edit_Initialize into *handle.  False (and *handle -1) when refused.
  bool open(const EngineFunctions& functions, int* handle, const char* path) {
    close();
    functions_ = &functions;
    handle_ = handle;
    char error_buffer[1000] = {0};
    int version_compare = 0;
    if (functions.Edit_Initialize(handle, path, error_buffer, sizeof error_buffer,
                                  &version_compare) != 0) {
      *handle = -1;
      return false;
    }
    return true;
  }
  void close() {
    if (handle_ == nullptr || *handle_ < 0) return;
    functions_->Edit_Exit(*handle_);
    *handle_ = -1;
  }

 private:
  const EngineFunctions* functions_ = nullptr;
  int* handle_ = nullptr;
};

struct RunState {
  explicit RunState(EditsLayer& layer) : database(layer) {}

  RunLock lock;
  RunLog log;
  RunMetafile metafile;
  std::string folder;  // the executable's, ending in its separator
  std::uint64_t startTicks = 0;
  std::time_t startTime = 0;
  int result = 0;  // -1 once any problem was met

  int recordSize = 0;
  std::vector<char> recordBuffer;  // recordSize + 3 bytes
  std::uint64_t fileSize = 0;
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

  RunDatabaseFile database;
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_RUN_STATE_H_
