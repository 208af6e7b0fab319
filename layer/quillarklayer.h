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

#include "engine/edit_engine.h"
#include "layer/run_request.h"

struct sqlite3;

namespace quillark {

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
  sqlite3* errorDb = nullptr;
  int totalErrorMessages = 0;
  int totalWarningMessages = 0;

 private:
  int runSteps(const RunRequest& request);
  void releaseRunResources();
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_QUILLARKLAYER_H_
