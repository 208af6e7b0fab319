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

  // The run driver behind RunORVEN: 0, -1 or -2.  Never throws.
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
  // "BEGIN TRANSACTION" / "END TRANSACTION" on errorDb; each answers
  // whether it succeeded (the reason on errorDb).
  bool beginErrorTransaction();
  bool endErrorTransaction();
  // Releases the row statements and closes errorDb (null afterwards).
  void closeErrorDatabase();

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

  // The run's prepared row statements, alive while errorDb is open.
  std::unique_ptr<ErrorRows> errorRows;

 private:
  int runSteps(const RunRequest& request, RunState* state);
  // Every record of the requested range through every edit set: 0, or -2
  // when the run stops after a record without errors.
  int recordLoop(const RunRequest& request, RunState* state);
  // Hands each edit option to the engine; each refusal is a problem.
  void setEditOptions(const RunRequest& request, RunState* state);
  // Appends the engine's pending error texts as problems (set-up steps).
  void collectEngineErrors(RunState* state);
  // Closes the run's metafile handle and error database if they are open.
  void releaseRunResources();
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_QUILLARKLAYER_H_
