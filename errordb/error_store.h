// ErrorStore: the error database of one run (docs/error-database.md), from
// the way cleared for the new file to its rename over errors.db.
//
// It owns the connection, the prepared row statements, the run's one
// transaction and the temporary file, and it is the context of the
// engine's three callbacks (failures, their fields, the edit summaries),
// which apply the failure rules and store the rows.  The run drives it in
// this order:
//   prepare(folder)             the paths, stale files removed
//   create(temporaryPath())     the file with its schema, rows prepared
//   storeSortedIdentifiers      the row that comes before the transaction
//   begin()                     the run's transaction
//   beginRecord / the engine's callbacks / storeErrorRecord, per record
//   summaries, storeRunInformation, storeRunProblems
//   commit(), keep()            the rows stored, the file renamed
// A store that goes without keep() (a failed run, an exception) closes its
// connection, which rolls the transaction back, and removes its temporary
// file with SQLite's side files.
//
// A row that cannot be stored loses that row and nothing else: it is
// counted, the first reason is kept, and failed() tells the run, which then
// ends failed instead of claiming rows it does not have.  So does a
// callback that could not store what the engine reported (out of memory).
// Nothing is thrown through the engine's frames.
//
// Not thread-safe: the run's thread alone uses it.
#ifndef QUILLARK_ERRORDB_ERROR_STORE_H_
#define QUILLARK_ERRORDB_ERROR_STORE_H_

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/sqlite_database.h"
#include "engine/catalogue_records.h"
#include "engine/engine_functions.h"
#include "errordb/error_rows.h"
#include "errordb/run_database_file.h"
#include "errordb/run_information.h"
#include "errordb/run_problem.h"
#include "platform/no_copy.h"

namespace quillark {

class ErrorStore : NoCopy {
 public:
  // Told the fallback text when an engine call the store makes itself
  // (Edit_GetEditDetails) fails; the run appends the engine's texts.
  using EngineProblem = std::function<void(const std::string& fallback)>;

  ErrorStore() = default;
  // Closes the connection (the transaction rolled back) and removes the
  // temporary file unless keep() renamed it.
  ~ErrorStore();

  // --- The file.

  // Sets the paths in `folder` (an errorDatabaseFolder) and clears the way
  // (RunDatabaseFile::prepare): false when errors.db could not be replaced
  // at the end or a stale temporary file cannot be removed.
  bool prepare(const std::string& folder);
  // The file the run builds, and the one it becomes.
  const std::string& temporaryPath() const { return file_.temporaryPath(); }
  const std::string& finalPath() const { return file_.finalPath(); }

  // Creates a new database at `path` (which must not exist: the schema
  // fails on the tables of any file there, so an earlier run's file is
  // never written into) with the schema and the runproblems table, and
  // prepares the row statements.  The file is written as a temporary one:
  // its journal in memory, no syncs before the commit.  False, with the
  // reason on the connection, when any of that fails; the connection is
  // then closed and every row stored afterwards is lost and counted.
  bool create(const std::string& path);
  // The run's transaction: begin answers whether it began; commit stores
  // the rows still held, commits (syncing the file once) and answers
  // whether it did; a failed commit is rolled back.
  bool begin();
  bool commit();
  // Releases the statements and closes the connection; a transaction
  // still open is rolled back.  Rows stored afterwards are dropped (the
  // run has ended its storage), and failed() no longer counts lost rows.
  // Harmless when closed already.
  void close();
  // Closes the connection and renames the temporary file over errors.db
  // (removing the old file's side files first).  False when the rename
  // fails: errors.db stays as it was, the temporary file goes with the store.
  bool keep();

  // Whether a row of the run was lost, and why (SQLite's reason, or the
  // callback's).
  bool failed() const;
  std::string failure() const;
  // How many rows were lost.
  int lostRows() const { return rows_ ? rows_->failedRows() : 0; }
  // Marks the run's rows as lost for `reason` unless a reason is kept
  // already.
  void failBecause(const std::string& reason);
  // SQLite's text for the connection's last failure.
  std::string databaseError() const { return db_.error(); }
  // The open connection, for a reader in the same process (tests).
  db::Connection& connection() { return db_; }

  // Stores the batched rows still held.  Before anything reads the tables.
  void flush();

  // --- The failure rules (the engine's failure callback).

  // The engine the failure callback asks for a failed edit's fields, on
  // `handle`, and where a failure of that call is told.
  void useEngine(const EngineFunctions* functions, int handle, EngineProblem problem);
  // A new record at `record` (from 0): no edit of it has failed yet.
  void beginRecord(int record);
  // From the record `record` on, failures and records are no longer
  // stored: the detailed error limit was reached.
  void limitDetailsFrom(int record);
  // The record the engine's reports are stored under.
  int currentRecord() const { return currentRecord_; }
  // Whether the current record's rows are still stored.
  bool detailsEnabled() const { return detailsEnabled_; }
  // The id of the last failed edit stored (0 before the first), the tag
  // it was stored under, and whether the current record has any.
  int failedEditId() const { return failedEditId_; }
  const std::string& currentEditTag() const { return currentEditTag_; }
  bool recordHasFailures() const { return !recordFailures_.empty(); }

  // The engine's callbacks, `context` being this store: Edit_RunEdits's,
  // Edit_GetEditDetails's and Edit_GetRunEditsSummary's.
  static void ORVEN_CALLBACK onEditFailure(void* context, const char* editTag,
                                           const char* editName, const char* editQualifier,
                                           const char* messageType, const char* message);
  static void ORVEN_CALLBACK onEditDetail(void* context, int fieldIndex, int columnNumber,
                                          int fieldNumber, int fieldLength,
                                          const char* fieldTitle, const char* fieldName,
                                          int startPos, const char* dataType,
                                          const char* fieldValue);
  static void ORVEN_CALLBACK onEditSummary(void* context, const char* editTag,
                                           const char* editName, const char* editQualifier,
                                           int errors, int warns, int skips, int errorMessages,
                                           int warningMessages, int skipped, int suppressed,
                                           int syntaxError);

  // The edits summarised so far (the first summary of an edit wins) and
  // the sums of their error and warning messages.
  const std::set<std::string>& summarisedEdits() const { return summarisedEdits_; }
  int totalErrorMessages() const { return totalErrorMessages_; }
  int totalWarningMessages() const { return totalWarningMessages_; }

  // --- The row writers.  Texts may be null (stored as "(NULL)").

  void storeEditFailure(int failureId, int recordPosition, const char* editName,
                        const char* editTag, const char* editQualifier);
  void storeEditField(int failureId, const char* fieldTitle, const char* fieldValue,
                      int columnNumber, const char* dataType, int fieldNumber);
  void storeEditError(int failureId, int messageNumber, const char* message,
                      const char* messageType);
  // The errorrecs row of the current record.  recordText is the record as
  // read, or the space-filled copy of the record loop (not terminated;
  // every read stays within the identifier fields).
  void storeErrorRecord(const char* recordText,
                        const std::vector<LayoutField>& recordIdentifiers, int errorCount);
  // The one sortedrecidentifiers row.
  void storeSortedIdentifiers(const std::vector<int>& identifierTags,
                              const std::vector<int>& sortedIdentifierTags);
  void storeEditSummary(const char* editName, const char* editTag, const char* editQualifier,
                        int errors, int warns, int skips, int errorMessages,
                        int warningMessages, int skipped, int suppressed, int syntaxError);
  // The runproblems rows, numbered from 1 in the order given.
  void storeRunProblems(const std::vector<RunProblem>& problems);
  // The editrun rows, in their fixed order.
  void storeRunInformation(const RunInformation& info);
  void storeRunItem(const std::string& key, const std::string& value);

 private:
  // Applies the failure rules to one reported message (may throw).
  void recordFailure(const char* editTag, const char* editName, const char* editQualifier,
                     const char* messageType, const char* message);
  // What a callback that threw could not store.
  static void callbackFailed(void* context) noexcept;

  // Declared first, so that the connection on its file is closed before
  // the file is removed.
  RunDatabaseFile file_;
  db::Connection db_;
  // Alive while db_ is open (declared after it, so released before it).
  std::unique_ptr<ErrorRows> rows_;
  std::unique_ptr<db::Transaction> transaction_;
  std::string callbackFailure_;

  const EngineFunctions* engine_ = nullptr;
  int engineHandle_ = -1;
  EngineProblem engineProblem_;

  int currentRecord_ = 0;
  int failedEditId_ = 0;
  std::string currentEditTag_;
  std::map<std::string, std::set<std::string>> recordFailures_;
  bool detailsEnabled_ = true;
  int detailLimitRecord_ = 0;
  std::set<std::string> summarisedEdits_;
  int totalErrorMessages_ = 0;
  int totalWarningMessages_ = 0;
};

}  // namespace quillark

#endif  // QUILLARK_ERRORDB_ERROR_STORE_H_
