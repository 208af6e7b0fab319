// EditsLayer: the one object behind the exported functions.  It owns what
// outlives a run: the engine binding, the error-message list that the host
// reads back after each call, the run status and the halt flag.  The state
// of the run in progress is its Run (run_state.h), gone when the run ends.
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
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/edit_engine.h"
#include "layer/problem_ledger.h"
#include "errordb/run_information.h"
#include "layer/run_request.h"
#include "platform/no_copy.h"

namespace quillark {

// The working values of one run (run_state.h).
struct Run;

class EditsLayer : NoCopy {
 public:
  // No messages, reset(), no engine.  Does not load the engine.
  EditsLayer();
  // Destroys the binding, which releases the engine library (no run can
  // still hold a handle of it: a Run closes its own on every path).
  ~EditsLayer();

  // Creates the engine binding.  0; or -1 when the engine cannot be loaded,
  // the binding's text then being the only message.
  int initialise();

  // Returns the status and the halt flag to their starting values and
  // empties the message list and the problem ledger.  Does not touch
  // `engine`.
  void reset();

  // The run driver behind RunORVEN: 0, -1 or -2.  Never throws.  One run
  // at a time: a call while a run is going on (from another thread)
  // returns -1 at once and changes nothing.
  int run(const RunRequest& request);

  // SetRunFolder: the folder of the next runs' log, lock and error
  // database; null or empty for the executable's folder, the default.  0;
  // -1 with a message when the folder does not exist or is no folder, and
  // while a run is going (then a message only on the run's own thread, a
  // progress callback: the list belongs to the run).  Outside a run the
  // message list is emptied first.  Its messages are the host's, not the
  // run's problems: they are not counted in `problems`.  Kept, made
  // absolute against the current directory of the call, until changed or
  // the layer object goes.
  int setRunFolder(const char* folder);

  // Counts one problem text (without a trailing line feed) in `problems`
  // and appends it to the message list unless that text was already kept
  // ProblemLedger::kKeptPerText times (problem_ledger.h).
  void addMessage(const std::string& text) {
    if (problems.admit(text)) errorMessages.push_back(text);
  }

  // --- Edit options and override fields (options.cpp).  Declares to the
  // engine, on `handle`, every field of the layout whose name contains
  // "Over-ride".  0 or -1; its problems are messages.
  int setOverrideFields(int handle, const std::string& layoutTag);

  // What outlives a run; the state of one run is its Run (run_state.h).
  std::unique_ptr<EditEngine> engine;
  std::atomic<bool> haltRequested{false};
  std::atomic<int> runStatus{QUILLARK_STATUS_IDLE};
  std::vector<std::string> errorMessages;
  // Every text of the run in progress or the last one, counted; the source
  // of the runproblems rows and of the closing "not kept" message.
  ProblemLedger problems;

 private:
  // How a phase of the run ended: the run goes on, or it has ended (its
  // result already made).
  enum class Phase { kGoOn, kEnded };
  // How the record loop ended.
  enum class LoopEnd { kFinished, kStoppedClean, kWriteFailed };

  int runSteps(const RunRequest& request, Run* state);
  // The phases of a run, in their order (run_setup.cpp, run_database.cpp,
  // record_loop.cpp, run_finish.cpp).
  void beginRun(const RunRequest& request, Run* state);
  Phase checkArguments(const RunRequest& request, Run* state);
  Phase claimFolder(Run* state);
  void openRunLog(Run* state);
  Phase openRunMetafile(const RunRequest& request, Run* state);
  Phase measureDataFile(const RunRequest& request, Run* state);
  void readCatalogue(const RunRequest& request, Run* state,
                     RunInformation* info);
  Phase prepareErrorDatabase(Run* state);
  Phase loadEditSets(const RunRequest& request, Run* state);
  LoopEnd recordLoop(const RunRequest& request, Run* state);
  int finishRun(const RunRequest& request, Run* state,
                RunInformation* info);
  int stopAfterCleanRecord(Run* state);

  // The record loop's pieces (record_loop.cpp).
  void runEditSets(const RunRequest& request, Run* state, char* record,
                   int* errors_count, bool* recordHasErrors);
  void storeRecordRow(Run* state, const char* record, int errors_count);
  bool reportProgress(const RunRequest& request, Run* state);
  void checkDataFileRead(const RunRequest& request, Run* state);

  // Ends the run as failed: the message, status 4, the run's metafile
  // closed, the log line (none when null) and the log closed.  -1.
  int fatal(Run* state, const std::string& text, const char* logLine);
  // Appends a problem's text, makes the result -1 and writes its log line
  // (none when null); the run goes on.
  void problem(Run* state, const std::string& text, const char* logLine);
  // The fatal failure of a lost row: "Could not write the error
  // database." with SQLite's reason; the transaction rolled back.
  int writeFailure(Run* state);

  // Hands each edit option to the engine; each refusal is a problem.
  void setEditOptions(const RunRequest& request, Run* state);

  // The folder a run claims: the chosen run folder, or the executable's;
  // ending in its separator, empty when neither can be found.
  std::string runFolder();

  // Appends the ledger's closing message, when some texts were not kept, as
  // the run's last message.
  void closeMessageList() noexcept;

  std::atomic<bool> running_{false};
  // The thread of the run going on, to tell its callbacks from other threads.
  std::atomic<std::thread::id> runThread_{};
  // The chosen run folder (absolute, ending in its separator), empty for
  // the executable's.  Guarded by folderMutex_: SetRunFolder refuses a
  // change once a run has begun, the run reads it while claiming its folder.
  std::mutex folderMutex_;
  std::string chosenFolder_;
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_QUILLARKLAYER_H_
