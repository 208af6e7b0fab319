// The run driver behind RunORVEN: one run from its set-up to its reports,
// as a sequence of phases (run_setup.cpp, run_database.cpp,
// record_loop.cpp, run_finish.cpp).
//
// A problem appends its text, makes the result -1 and, where it has one,
// writes its log line; the run goes on.  A fatal failure appends its text,
// sets the status to failed, closes the run's metafile handle where one is
// open, writes its log line and ends the run with -1.  What the run holds
// (lock, log, metafile handle, data file, temporary database) is owned by
// its Run and released on every path, an exception's included.
#include <exception>
#include <string>

#include "engine/engine_text.h"
#include "layer/quillarklayer.h"
#include "layer/run_state.h"

namespace quillark {

namespace {

// Clears the in-process run flag and the run's thread however the run ends.
class RunningFlag {
 public:
  RunningFlag(std::atomic<bool>& flag, std::atomic<std::thread::id>& thread)
      : flag_(flag), thread_(thread) {
    thread_ = std::this_thread::get_id();
  }
  ~RunningFlag() {
    thread_ = std::thread::id();
    flag_ = false;
  }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  std::atomic<bool>& flag_;
  std::atomic<std::thread::id>& thread_;
};

}  // namespace

int EditsLayer::run(const RunRequest& request) {
  // A second call while a run is going on must not reset the running
  // one's status and messages: it is refused before it touches anything.
  if (running_.exchange(true)) return -1;
  RunningFlag running(running_, runThread_);
  int result = -1;
  try {
    Run state(*this);
    result = runSteps(request, &state);
  } catch (const std::exception& e) {
    runStatus = QUILLARK_STATUS_FAILED;
    addMessage(e.what());
  } catch (...) {
    runStatus = QUILLARK_STATUS_FAILED;
    addMessage("An unexpected exception ended the run.");
  }
  // Nothing more to release after an exception: the run's state went with
  // the unwinding, and its owners closed the handle, rolled the transaction
  // back and removed the temporary database.
  closeMessageList();
  return result;
}

void EditsLayer::closeMessageList() noexcept {
  try {
    const std::string closing = problems.closingMessage();
    if (!closing.empty()) errorMessages.push_back(closing);
  } catch (...) {
    // Out of memory: the list keeps what it has.
  }
}

int EditsLayer::runSteps(const RunRequest& request, Run* state) {
  beginRun(request, state);
  if (checkArguments(request, state) == Phase::kEnded) return -1;
  if (claimFolder(state) == Phase::kEnded) return -1;
  openRunLog(state);
  if (openRunMetafile(request, state) == Phase::kEnded) return -1;
  if (measureDataFile(request, state) == Phase::kEnded) return -1;
  RunInformation info;
  readCatalogue(request, state, &info);
  if (prepareErrorDatabase(state) == Phase::kEnded) return -1;
  if (loadEditSets(request, state) == Phase::kEnded) return -1;
  switch (recordLoop(request, state)) {
    case LoopEnd::kStoppedClean:
      return stopAfterCleanRecord(state);
    case LoopEnd::kWriteFailed:
      return writeFailure(state);
    case LoopEnd::kFinished:
      break;
  }
  return finishRun(request, state, &info);
}

int EditsLayer::fatal(Run* state, const std::string& text,
                      const char* logLine) {
  addMessage(text);
  runStatus = QUILLARK_STATUS_FAILED;
  state->metafile.close();
  if (logLine != nullptr) state->log.line(logLine);
  state->log.close();
  return -1;
}

void EditsLayer::problem(Run* state, const std::string& text,
                         const char* logLine) {
  addMessage(text);
  state->result = -1;
  if (logLine != nullptr) state->log.line(logLine);
}

int EditsLayer::writeFailure(Run* state) {
  const std::string text =
      "Could not write the error database.: " + state->store.failure();
  // Rolled back: the rows of a run that lost some are not kept at all.
  state->store.close();
  return fatal(state, text, (text + "\n").c_str());
}

void Run::engineProblem(int handle, const std::string& fallback, EngineTexts which) {
  callbackProblem = true;
  int error_count = 0;
  int appended = 0;
  const EngineFunctions& fn = layer.engine->functions;
  if (fn.Edit_GetEngineErrorsCount(handle, &error_count) == 0) {
    for (int i = 1; i <= error_count; ++i) {
      char error_buffer[1000] = {0};
      const bool answered = fn.Edit_GetEngineErrorByIndex(handle, i, error_buffer,
                                                          sizeof error_buffer) == 0;
      const std::string text = terminated(error_buffer);
      if (which == EngineTexts::kAnswered ? !answered : text.empty()) continue;
      layer.addMessage(text);
      ++appended;
    }
  }
  if (appended == 0) layer.addMessage(fallback);
}

}  // namespace quillark
