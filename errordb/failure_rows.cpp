// Failure rows: the engine's failure and detail callbacks and the writers of
// editfailures, editfields and editerrors.
#include <string>

#include "layer/display_name.h"
#include "layer/error_rows.h"
#include "layer/quillarklayer.h"
#include "layer/run_state.h"

namespace quillark {

namespace {

// The engine hands texts it owns; a null one is taken as empty where a text
// is needed as a key.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Applies the failure rules to one reported message.  May throw (the
// containers allocate); the callback catches.
void recordFailure(Run* run, void* context, const char* editTag,
                   const char* editName, const char* editQualifier,
                   const char* messageType, const char* message) {
  if (!run->detailedErrorsEnabled &&
      run->currentRecord >= run->detailLimitRecord)
    return;

  const char* tag = orEmpty(editTag);
  auto found = run->recordFailures.find(tag);
  if (found != run->recordFailures.end()) {
    if (message != nullptr && !found->second.insert(message).second) return;
  } else if (message != nullptr) {
    run->recordFailures[tag].insert(message);
  }

  // The record loop empties currentEditTag before every record, so a tag
  // that differs from it begins a new failed edit.  An empty tag equals the
  // emptied text: the record the last failure was stored on tells it apart.
  ErrorRows* rows = run->errorRows.get();
  const bool newRecord =
      rows != nullptr && rows->lastFailureRecord != run->currentRecord;
  if (run->currentEditTag != tag || (*tag == '\0' && newRecord)) {
    run->currentEditTag = tag;
    ++run->failedEditId;
    if (rows != nullptr) rows->lastFailureRecord = run->currentRecord;
    run->storeEditFailure(run->failedEditId, run->currentRecord, editName, tag,
                          editQualifier);
    // Its failure loses the edit's field rows: a problem with the engine's
    // texts.
    if (run->layer.engine &&
        run->layer.engine->functions.Edit_GetEditDetails(
            run->engineHandle, tag, context, &Run::onEditDetail) != 0)
      run->engineProblem(run->engineHandle,
                         "Edit_GetEditDetails failed on record " +
                             std::to_string(run->currentRecord) + ".");
  }
  run->storeEditError(run->failedEditId, 0, message, messageType);
}

}  // namespace

void storeFailed(void* context) noexcept {
  // Only allocation can throw in a callback; the run must learn that what
  // the engine reported was not stored.
  if (context == nullptr) return;
  Run* run = static_cast<Run*>(context);
  if (run->callbackFailure.empty()) {
    try {
      run->callbackFailure = "out of memory";
    } catch (...) {
    }
  }
}

void ORVEN_CALLBACK Run::onEditFailure(void* context,
                                              const char* editTag,
                                              const char* editName,
                                              const char* editQualifier,
                                              const char* messageType,
                                              const char* message) {
  // Nothing may unwind through the engine's frames.
  try {
    if (context == nullptr) return;
    recordFailure(static_cast<Run*>(context), context, editTag,
                  editName, editQualifier, messageType, message);
  } catch (...) {
    storeFailed(context);
  }
}

void ORVEN_CALLBACK Run::onEditDetail(
    void* context, int /*fieldIndex*/, int columnNumber, int fieldNumber,
    int /*fieldLength*/, const char* fieldTitle, const char* /*fieldName*/,
    int /*startPos*/, const char* dataType, const char* fieldValue) {
  try {
    if (context == nullptr) return;
    Run* run = static_cast<Run*>(context);
    run->storeEditField(run->failedEditId, fieldTitle, fieldValue,
                          columnNumber, dataType, fieldNumber);
  } catch (...) {
    storeFailed(context);
  }
}

void Run::storeEditFailure(int failureId, int recordPosition,
                                  const char* editName, const char* editTag,
                                  const char* editQualifier) {
  if (!errorRows) return;
  DisplayName display(editName, editTag, editQualifier);
  errorRows->editFailure(failureId, recordPosition, display.text());
}

void Run::storeEditField(int failureId, const char* fieldTitle,
                                const char* fieldValue, int columnNumber,
                                const char* dataType, int fieldNumber) {
  if (!errorRows) return;
  errorRows->editField(failureId, rowText(fieldTitle), rowText(fieldValue),
                       columnNumber, rowText(dataType), fieldNumber);
}

void Run::storeEditError(int failureId, int messageNumber,
                                const char* message, const char* messageType) {
  if (!errorRows) return;
  errorRows->editError(messageNumber, failureId, rowText(message),
                       rowText(messageType));
}

}  // namespace quillark
