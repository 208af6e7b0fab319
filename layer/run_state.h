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
#include "database/sqlite_database.h"
#include "engine/engine_functions.h"
#include "layer/error_rows.h"
#include "layer/problem_ledger.h"
#include "layer/quillarklayer.h"
#include "layer/run_database_file.h"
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

// Marks the Run behind an engine callback's `context` as having lost what
// the callback could not store (it threw); never throws.
void storeFailed(void* context) noexcept;

struct Run : NoCopy {
  explicit Run(EditsLayer& owner) : layer(owner), database(*this) {}

  // The engine and the message list the run works with.
  EditsLayer& layer;

  // Declared before what closes them (metafile, database), which therefore
  // go first.
  int engineHandle = -1;
  db::Connection errorDb;
  // The prepared row statements and the transaction, alive while errorDb
  // is open (declared after it, so released before it).
  std::unique_ptr<ErrorRows> errorRows;
  std::unique_ptr<db::Transaction> errorTransaction;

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

  // The failure rules' working values.
  std::map<std::string, std::set<std::string>> recordFailures;
  std::set<std::string> summarisedEdits;
  int currentRecord = 0;
  int detailLimitRecord = 0;
  int failedEditId = 0;
  std::string currentEditTag;
  int detailedErrorLimit = 0;
  bool detailedErrorsEnabled = true;
  int totalErrorMessages = 0;
  int totalWarningMessages = 0;

  // Set when a callback met a problem or could not store its row; the run
  // driver turns them into its result.
  bool callbackProblem = false;
  std::string callbackFailure;

  RunDatabaseFile database;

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

  // --- The error database of the run (error_database.cpp and the row
  // writers).  A statement that fails loses its row and nothing else: no
  // message, no change of status, and the host process goes on.

  // Opens `errorDb` on the existing file at `path` and prepares the run's
  // row statements; false when it cannot be opened (every row is then
  // lost and counted).
  bool openErrorDatabase(const std::string& path);
  // Creates a new database at `path` (which must not exist) with the
  // schema and the runproblems table, opens `errorDb` on it and prepares the row statements.  False,
  // with the reason on errorDb, when any of that fails.  The file is
  // written as a temporary one: its journal in memory, no syncs before the
  // commit of the run's transaction.
  bool createRunDatabase(const std::string& path);
  // The run's transaction on errorDb: begin answers whether it began; end
  // commits and answers whether it did (a failed commit is rolled back).
  // The commit syncs the file.  Closing the database rolls back a
  // transaction still open.
  bool beginErrorTransaction();
  bool endErrorTransaction();
  // Releases the row statements and closes errorDb (null afterwards).
  void closeErrorDatabase();
  // Whether a row of the run was lost (a failed write, or a callback that
  // could not store what the engine reported), and why.
  bool storageFailed() const;
  std::string storageFailure() const;

  // Failure rows.  The engine calls these two during Edit_RunEdits and
  // Edit_GetEditDetails, with this Run as the context.
  static void ORVEN_CALLBACK onEditFailure(void* context, const char* editTag,
                                           const char* editName,
                                           const char* editQualifier,
                                           const char* messageType,
                                           const char* message);
  static void ORVEN_CALLBACK onEditDetail(void* context, int fieldIndex,
                                          int columnNumber, int fieldNumber,
                                          int fieldLength, const char* fieldTitle,
                                          const char* fieldName, int startPos,
                                          const char* dataType,
                                          const char* fieldValue);
  void storeEditFailure(int failureId, int recordPosition, const char* editName,
                        const char* editTag, const char* editQualifier);
  void storeEditField(int failureId, const char* fieldTitle,
                      const char* fieldValue, int columnNumber,
                      const char* dataType, int fieldNumber);
  void storeEditError(int failureId, int messageNumber, const char* message,
                      const char* messageType);

  // Record identifier rows.  recordText is the record as read, or the
  // space-filled copy of the record loop (not terminated; every read stays
  // within the identifier fields).  The identifiers are taken by reference:
  // the row costs no copy of them.
  void storeErrorRecord(const char* recordText,
                        const std::vector<LayoutField>& recordIdentifiers,
                        int errorCount);
  void storeSortedIdentifiers(std::vector<int> identifierTags,
                              std::vector<int> sortedIdentifierTags);

  // Edit summaries: the engine calls onEditSummary during
  // Edit_GetRunEditsSummary, once per edit, with this Run as the context.
  static void ORVEN_CALLBACK onEditSummary(void* context, const char* editTag,
                                           const char* editName,
                                           const char* editQualifier,
                                           int errors, int warns, int skips,
                                           int errorMessages,
                                           int warningMessages, int skipped,
                                           int suppressed, int syntaxError);
  void storeEditSummary(const char* editName, const char* editTag,
                        const char* editQualifier, int errors, int warns,
                        int skips, int errorMessages, int warningMessages,
                        int skipped, int suppressed, int syntaxError);

  // The runproblems rows: every text of `ledger` in its order, numbered
  // from 1.
  void storeRunProblems(const ProblemLedger& ledger);

  // Run information rows, in their fixed order.
  void storeRunInformation(const RunInformation& info);
  void storeRunItem(const std::string& key, const std::string& value);
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_RUN_STATE_H_
