// Run: the state of one run, shared by the run driver, the record loop and
// the engine's callbacks (it is their context), and released with the run.
// Its owners release what the run holds on every path out of it, in the
// reverse order of their taking: the temporary error database, the data
// file, the run's metafile handle, the run log and last the folder's lock.
#ifndef QUILLARK_LAYER_RUN_STATE_H_
#define QUILLARK_LAYER_RUN_STATE_H_

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/catalogue_records.h"
#include "engine/engine_functions.h"
#include "errordb/error_store.h"
#include "layer/problem_ledger.h"
#include "layer/quillarklayer.h"
#include "layer/run_lock.h"
#include "layer/run_log.h"
#include "platform/no_copy.h"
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

// RunMetafile: the run's own metafile handle (its Run's engineHandle),
// closed with Edit_Exit when the run lets it go or ends by any path.
class RunMetafile : NoCopy {
 public:
  RunMetafile() = default;
  ~RunMetafile() { close(); }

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

struct Run : NoCopy {
  explicit Run(EditsLayer& owner) : layer(owner) {}

  // The engine and the message list the run works with.
  EditsLayer& layer;

  // Declared before what closes it (the metafile), which therefore goes
  // first.
  int engineHandle = -1;

  RunLock lock;
  RunLog log;
  RunMetafile metafile;
  std::string folder;  // the run folder (the executable's by default), ending in its separator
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

  int currentRecord = 0;
  int detailedErrorLimit = 0;

  // Set when the engine met a problem (engineProblem); the run driver turns
  // it into its result.
  bool callbackProblem = false;

  // The run's error database, declared last so that it goes first: its
  // connection closed, its temporary file removed unless it was kept.
  ErrorStore store;

  // Which of the engine's texts engineProblem appends: those that
  // Edit_GetEngineErrorByIndex answered 0 for, or every buffer that holds a
  // text whatever it answered (the version steps, where an engine may
  // answer non-zero for a text it had to cut).
  enum class EngineTexts { kAnswered, kWritten };
  // Appends the engine's pending error texts on `handle` (each terminated
  // within its buffer), or `fallback` when it has none, so that no engine
  // failure goes without a message; marks the run as having met a problem.
  void engineProblem(int handle, const std::string& fallback,
                     EngineTexts which = EngineTexts::kAnswered);
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_RUN_STATE_H_
