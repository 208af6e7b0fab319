// EditsLayer: the one object behind the exported functions.  It owns the
// engine binding, the state of the run in progress and the error-message
// list that the host reads back after each call.
//
// Lifecycle: Initialize_API constructs it and calls initialise() once;
// every run starts with reset(); Uninitialize_API destroys it.  Everything
// runs on the host thread that calls the exports, the engine's callbacks
// included, except haltRequested (written by HaltORVEN) and runStatus (read
// by GetORVENRunStatus), which other threads touch while a run is going on
// and which are therefore atomic.
#ifndef QUILLARK_LAYER_QUILLARKLAYER_H_
#define QUILLARK_LAYER_QUILLARKLAYER_H_

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/sqlite_database.h"
#include "engine/edit_engine.h"
#include "layer/run_information.h"
#include "layer/run_request.h"

namespace quillark {

// The prepared row statements of one run's error database (error_rows.h).
class ErrorRows;
// The working values of one run (run_state.h).
struct RunState;

// Marks the run of the layer behind an engine callback's `context` as
// having lost what the callback could not store (it threw); never throws.
void storeFailed(void* context) noexcept;

class EditsLayer {
 public:
  // Empty containers, reset(), no engine and no error database.  Does not
  // load the engine.
  EditsLayer();
  // Closes what a run left open (its metafile handle, its error database),
  // then destroys the binding, which releases the engine library.
  ~EditsLayer();
  EditsLayer(const EditsLayer&) = delete;
  EditsLayer& operator=(const EditsLayer&) = delete;

  // Creates the engine binding.  0; or -1 when the engine cannot be loaded,
  // the binding's text then being the only message.
  int initialise();

  // Returns every field a run fills to its starting value and empties the
  // message list.  Touches neither `engine` nor `errorDb`.
  void reset();

  // The run driver behind RunORVEN: 0, -1 or -2.  Never throws.  One run
  // at a time: a call while a run is going on (from another thread)
  // returns -1 at once and changes nothing.
  int run(const RunRequest& request);

  // Appends one entry (without a trailing line feed) to the message list.
  void addMessage(const std::string& text) { errorMessages.push_back(text); }

  // --- The error database of a run (error_database.cpp and the row
  // writers).  A statement that fails loses its row and nothing else: no
  // message, no change of status, and the host process goes on.

  // Deletes the file at `path` and creates it afresh with the ten schema
  // statements, on a connection of its own that it closes again.  False
  // when the file or any table cannot be made.
  static bool createErrorDatabase(const std::string& path);
  // Opens `errorDb` on the existing file at `path` and prepares the run's
  // row statements; false when it cannot be opened (every row is then
  // lost and counted).
  bool openErrorDatabase(const std::string& path);
  // Creates a new database at `path` (which must not exist) with the
  // schema, opens `errorDb` on it and prepares the row statements.  False,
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
  // Edit_GetEditDetails, with this object as the context.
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
  // Edit_GetRunEditsSummary, once per edit, with this object as the context.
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

  // Run information rows, in their fixed order.
  void storeRunInformation(const RunInformation& info);
  void storeRunItem(const std::string& key, const std::string& value);

  // --- Edit options and override fields (options.cpp).  Declares to the
  // engine, on `handle`, every field of the layout whose name contains
  // "Over-ride".  0 or -1; its problems are messages.
  int setOverrideFields(int handle, const std::string& layoutTag);

  // Fields, in the order the rest of the library knows them.
  int engineHandle = -1;
  std::unique_ptr<EditEngine> engine;
  std::atomic<bool> haltRequested{false};
  std::atomic<int> runStatus{QUILLARK_STATUS_IDLE};
  std::map<std::string, std::set<std::string>> recordFailures;
  std::set<std::string> summarisedEdits;
  int currentRecord = 0;
  int detailLimitRecord = 0;
  int failedEditId = 0;
  std::string currentEditTag;
  int detailedErrorLimit = 0;
  bool detailedErrorsEnabled = true;
  std::vector<std::string> errorMessages;
  db::Connection errorDb;
  int totalErrorMessages = 0;
  int totalWarningMessages = 0;

  // The run's prepared row statements and its transaction, alive while
  // errorDb is open.
  std::unique_ptr<ErrorRows> errorRows;
  std::unique_ptr<db::Transaction> errorTransaction;

  // Appends the engine's pending error texts on `handle` (each terminated
  // within its buffer), or `fallback` when it has none, so that no engine
  // failure goes without a message; marks the run as having met a problem.
  void engineProblem(int handle, const std::string& fallback);
  // Set when a callback met a problem or could not store its row; the run
  // driver turns them into its result.
  bool callbackProblem = false;
  std::string callbackFailure;

 private:
  // How a phase of the run ended: the run goes on, or it has ended (its
  // result already made).
  enum class Phase { kGoOn, kEnded };
  // How the record loop ended.
  enum class LoopEnd { kFinished, kStoppedClean, kWriteFailed };

  int runSteps(const RunRequest& request, RunState* state);
  // The phases of a run, in their order (run_setup.cpp, run_database.cpp,
  // record_loop.cpp, run_finish.cpp).
  void beginRun(const RunRequest& request, RunState* state);
  Phase checkArguments(const RunRequest& request, RunState* state);
  Phase claimFolder(RunState* state);
  void openRunLog(RunState* state);
  Phase openRunMetafile(const RunRequest& request, RunState* state);
  Phase measureDataFile(const RunRequest& request, RunState* state);
  void readCatalogue(const RunRequest& request, RunState* state,
                     RunInformation* info);
  Phase prepareErrorDatabase(RunState* state);
  Phase loadEditSets(const RunRequest& request, RunState* state);
  LoopEnd recordLoop(const RunRequest& request, RunState* state);
  int finishRun(const RunRequest& request, RunState* state,
                RunInformation* info);
  int stopAfterCleanRecord(RunState* state);

  // The record loop's pieces (record_loop.cpp).
  void runEditSets(const RunRequest& request, RunState* state, char* record,
                   int* errors_count, bool* recordHasErrors);
  void storeRecordRow(RunState* state, const char* record, int errors_count);
  bool reportProgress(const RunRequest& request, RunState* state);
  void checkDataFileRead(const RunRequest& request, RunState* state);

  // Ends the run as failed: the message, status 4, the run's metafile
  // closed, the log line (none when null) and the log closed.  -1.
  int fatal(RunState* state, const std::string& text, const char* logLine);
  // Appends a problem's text, makes the result -1 and writes its log line
  // (none when null); the run goes on.
  void problem(RunState* state, const std::string& text, const char* logLine);
  // The fatal failure of a lost row: "Could not write the error
  // database." with SQLite's reason; the transaction rolled back.
  int writeFailure(RunState* state);

  // Hands each edit option to the engine; each refusal is a problem.
  void setEditOptions(const RunRequest& request, RunState* state);
  // Closes the run's metafile handle and error database if they are open.
  void releaseRunResources();

  std::atomic<bool> running_{false};
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_QUILLARKLAYER_H_
