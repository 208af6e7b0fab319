#include "layer/quillarklayer.h"

#include <exception>

#include "layer/error_rows.h"

namespace quillark {

EditsLayer::EditsLayer() { reset(); }

EditsLayer::~EditsLayer() {
  // A run that ended by an exception can leave its own metafile handle and
  // its error database open; closing them here keeps them from outliving
  // the layer (the engine library is about to be released).
  releaseRunResources();
  engine.reset();
}

void EditsLayer::releaseRunResources() {
  if (engine && engineHandle >= 0) {
    engine->functions.Edit_Exit(engineHandle);
    engineHandle = -1;
  }
  closeErrorDatabase();
}

void EditsLayer::reset() {
  engineHandle = -1;
  haltRequested = false;
  runStatus = QUILLARK_STATUS_IDLE;
  currentRecord = 0;
  detailLimitRecord = 0;
  failedEditId = 0;
  currentEditTag.clear();
  detailedErrorsEnabled = true;
  detailedErrorLimit = 0;
  recordFailures.clear();
  summarisedEdits.clear();
  totalErrorMessages = 0;
  totalWarningMessages = 0;
  errorMessages.clear();
  callbackProblem = false;
  callbackFailure.clear();
}

int EditsLayer::initialise() {
  try {
    engine.reset(new EditEngine());
    return 0;
  } catch (const std::exception& e) {
    errorMessages.clear();
    errorMessages.push_back(e.what());
    engine.reset();
    return -1;
  }
}

}  // namespace quillark
