// Run: the state of one run, worked by the run driver's phases and released
// with the run.  Its owners release what the run holds on every path out of
// it, in the reverse order of their taking: the temporary error database
// (its ErrorStore, the context of the engine's callbacks), the data file,
// the run's metafile handle, the run log and last the folder's lock.
#ifndef QUILLARK_LAYER_RUN_STATE_H_
#define QUILLARK_LAYER_RUN_STATE_H_

#include <cstdint>
#include <cstdio>
#include <ctime>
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
class DataFile : NoCopy {
 public:
  DataFile() = default;
  ~DataFile() { close(); }
  // Opens `path` for reading in binary; false when it cannot be opened.
  bool open(const char* path) {
    close();
    file_ = platform::openFile(path, "rb");
    return file_ != nullptr;
  }
  void close() {
    // Read only: nothing of ours is lost if the close fails.
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }
  std::FILE* file() const { return file_; }

 private:
  std::FILE* file_ = nullptr;
};

// RunMetafile: the run's own metafile handle, closed with Edit_Exit when
// the run lets it go or ends by any path.
class RunMetafile : NoCopy {
 public:
  RunMetafile() = default;
  ~RunMetafile() { close(); }

  // Edit_Initialize on `path`.  False (and no handle) when refused.
  bool open(const EngineFunctions& functions, const char* path) {
    close();
    functions_ = &functions;
    char error_buffer[1000] = {0};
    int version_compare = 0;
    if (functions.Edit_Initialize(&handle_, path, error_buffer, sizeof error_buffer,
                                  &version_compare) != 0) {
      handle_ = -1;
      return false;
    }
    return true;
  }
  void close() {
    if (handle_ < 0) return;
    functions_->Edit_Exit(handle_);
    handle_ = -1;
  }
  // The handle, -1 while none is open.
  int handle() const { return handle_; }

 private:
  const EngineFunctions* functions_ = nullptr;
  int handle_ = -1;
};

class Run : NoCopy {
 public:
  explicit Run(EditsLayer& owner) : layer_(owner) {}

  // --- What the run holds, each released with it.

  // Takes the lock of `folder` (ending in its separator), which becomes the
  // run's folder.
  platform::LockResult claimFolder(const std::string& folder) {
    folder_ = folder;
    return lock_.take(folder);
  }
  // The run folder, ending in its separator; empty before claimFolder.
  const std::string& folder() const { return folder_; }
  RunLog& log() { return log_; }
  // The run's own metafile, and the engine handle every engine call of the
  // run passes (-1 while it is not open).
  bool openMetafile(const EngineFunctions& functions, const char* path) {
    return metafile_.open(functions, path);
  }
  void closeMetafile() { metafile_.close(); }
  int engineHandle() const { return metafile_.handle(); }
  // The record loop's reading of the data file: the open file, or null.
  std::FILE* openData(const char* path) { return data_.open(path) ? data_.file() : nullptr; }
  std::FILE* data() const { return data_.file(); }
  // The error database of the run.
  ErrorStore& store() { return store_; }

  // --- What the set-up found.

  // The start of the run, on the tick clock and the calendar.
  void startClock(std::uint64_t ticks, std::time_t time) {
    startTicks_ = ticks;
    startTime_ = time;
  }
  std::uint64_t startTicks() const { return startTicks_; }
  std::time_t startTime() const { return startTime_; }
  // The records the range asks for and the host's detailed error limit.
  void setRange(int total, int detailedErrorLimit) {
    total_ = total;
    detailedErrorLimit_ = detailedErrorLimit;
  }
  int total() const { return total_; }
  int detailedErrorLimit() const { return detailedErrorLimit_; }
  // The record size (what comes before the first line feed); the buffer
  // the loop reads into is record size + 3 bytes, allocated here (may
  // throw std::bad_alloc).
  void setRecordSize(int recordSize) {
    recordSize_ = recordSize;
    recordBuffer_.assign(static_cast<size_t>(recordSize) + 3, '\0');
  }
  int recordSize() const { return recordSize_; }
  char* recordBuffer() { return recordBuffer_.data(); }
  // The data file's size and the records it holds.
  void setFileSize(std::uint64_t fileSize, int recordsInFile) {
    fileSize_ = fileSize;
    recordsInFile_ = recordsInFile;
  }
  std::uint64_t fileSize() const { return fileSize_; }
  int recordsInFile() const { return recordsInFile_; }
  // The identifier fields each error-record row stores and the sort
  // fields of the reports.
  void setIdentifiers(std::vector<LayoutField> record, std::vector<LayoutField> sorted);
  const std::vector<LayoutField>& recordIdentifiers() const { return recordIdentifiers_; }
  const std::vector<LayoutField>& sortedIdentifiers() const { return sortedIdentifiers_; }
  // `record` as read (terminated), or, when the identifier fields reach
  // past the record size, a space-filled copy that holds them all (not
  // terminated; valid until the next call).
  const char* withIdentifiers(const char* record);

  // --- The record loop's counts.

  // The position of the record in hand (from 0), moved on by each record
  // read, those before the range included.
  int currentRecord() const { return currentRecord_; }
  void nextRecord() { ++currentRecord_; }
  // A record the engine ran over, and whether it had errors.
  void countProcessed(bool hadErrors) {
    ++processed_;
    if (hadErrors) ++errorRecords_;
  }
  int processed() const { return processed_; }
  int errorRecords() const { return errorRecords_; }
  // The errors the engine reported so far.
  void addErrors(int errors) { cumulativeErrors_ += errors; }
  int cumulativeErrors() const { return cumulativeErrors_; }

  // --- Problems and the outcome.

  // Which of the engine's texts engineProblem appends: those that
  // Edit_GetEngineErrorByIndex answered 0 for, or every buffer that holds a
  // text whatever it answered (the version steps, where an engine may
  // answer non-zero for a text it had to cut).
  enum class EngineTexts { kAnswered, kWritten };
  // Appends the engine's pending error texts on the run's handle (each
  // terminated within its buffer), or `fallback` when it has none, so that
  // no engine failure goes without a message; marks the run as having met a
  // problem.
  void engineProblem(const std::string& fallback, EngineTexts which = EngineTexts::kAnswered);

  // The outcome of a run that reaches its end, decided here alone: 0, or
  // -1 once any problem was marked (the layer's problems, the engine's,
  // those of the callbacks).  A run that ends early answers for itself
  // (-1 failed, -2 stopped after a clean record).
  void markProblem() { problemMet_ = true; }
  int result() const { return problemMet_ ? -1 : 0; }

 private:
  // The engine and the message list the run works with.
  EditsLayer& layer_;

  // Declared in the order of their taking, so released in reverse.
  RunLock lock_;
  RunLog log_;
  RunMetafile metafile_;
  std::string folder_;
  std::uint64_t startTicks_ = 0;
  std::time_t startTime_ = 0;
  bool problemMet_ = false;

  int recordSize_ = 0;
  std::vector<char> recordBuffer_;  // recordSize_ + 3 bytes
  std::uint64_t fileSize_ = 0;
  int recordsInFile_ = 0;
  int total_ = 0;  // records the range asks for
  int detailedErrorLimit_ = 0;

  std::vector<LayoutField> recordIdentifiers_;
  std::vector<LayoutField> sortedIdentifiers_;
  int identifierEnd_ = 0;
  std::vector<char> paddedBuffer_;  // identifierEnd_ bytes when longer than a record

  DataFile data_;
  int processed_ = 0;
  int errorRecords_ = 0;
  int cumulativeErrors_ = 0;
  int currentRecord_ = 0;

  // The run's error database, declared last so that it goes first: its
  // connection closed, its temporary file removed unless it was kept.
  ErrorStore store_;
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_RUN_STATE_H_
