// Failure rows: the engine's failure and detail callbacks and the writers of
// editfailures, editfields and editerrors.
#include <string>

#include "layer/display_name.h"
#include "layer/error_rows.h"
#include "layer/quillarklayer.h"

namespace quillark {

namespace {

// The engine hands texts it owns; a null one is taken as empty where a text
// is needed as a key.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Applies the failure rules to one reported message.  May throw (the
// containers allocate); the callback catches.
void recordFailure(EditsLayer* layer, void* context, const char* editTag,
                   const char* editName, const char* editQualifier,
                   const char* messageType, const char* message) {
  if (!layer->detailedErrorsEnabled &&
      layer->currentRecord >= layer->detailLimitRecord)
    return;

  const char* tag = orEmpty(editTag);
  auto found = layer->recordFailures.find(tag);
  if (found != layer->recordFailures.end()) {
    if (message != nullptr && !found->second.insert(message).second) return;
  } else if (message != nullptr) {
    layer->recordFailures[tag].insert(message);
  }

  // The record loop empties currentEditTag before every record, so a tag
  // that differs from it begins a new failed edit.  An empty tag equals the
  // emptied text: the record the last failure was stored on tells it apart.
  ErrorRows* rows = layer->errorRows.get();
  const bool newRecord =
      rows != nullptr && rows->lastFailureRecord != layer->currentRecord;
  if (layer->currentEditTag != tag || (*tag == '\0' && newRecord)) {
    layer->currentEditTag = tag;
    ++layer->failedEditId;
    if (rows != nullptr) rows->lastFailureRecord = layer->currentRecord;
    layer->storeEditFailure(layer->failedEditId, layer->currentRecord,
                            editName, tag, editQualifier);
    // Its failure loses the edit's field rows: a problem with the engine's
    // texts.
    if (layer->engine &&
        layer->engine->functions.Edit_GetEditDetails(
            layer->engineHandle, tag, context, &EditsLayer::onEditDetail) != 0)
      layer->engineProblem(layer->engineHandle,
                           "Edit_GetEditDetails failed on record " +
                               std::to_string(layer->currentRecord) + ".");
  }
  layer->storeEditError(layer->failedEditId, 0, message, messageType);
}

}  // namespace

void storeFailed(void* context) noexcept {
  // Only allocation can throw in a callback; the run must learn that what
  // the engine reported was not stored.
  if (context == nullptr) return;
  EditsLayer* layer = static_cast<EditsLayer*>(context);
  if (layer->callbackFailure.empty()) {
    try {
      layer->callbackFailure = "out of memory";
    } catch (...) {
    }
  }
}

void ORVEN_CALLBACK EditsLayer::onEditFailure(void* context,
                                              const char* editTag,
                                              const char* editName,
                                              const char* editQualifier,
                                              const char* messageType,
                                              const char* message) {
  // Nothing may unwind through the engine's frames.
  try {
    if (context == nullptr) return;
    recordFailure(static_cast<EditsLayer*>(context), context, editTag,
                  editName, editQualifier, messageType, message);
  } catch (...) {
    storeFailed(context);
  }
}

void ORVEN_CALLBACK EditsLayer::onEditDetail(
    void* context, int /*fieldIndex*/, int columnNumber, int fieldNumber,
    int /*fieldLength*/, const char* fieldTitle, const char* /*fieldName*/,
    int /*startPos*/, const char* dataType, const char* fieldValue) {
  try {
    if (context == nullptr) return;
    EditsLayer* layer = static_cast<EditsLayer*>(context);
    layer->storeEditField(layer->failedEditId, fieldTitle, fieldValue,
                          columnNumber, dataType, fieldNumber);
  } catch (...) {
    storeFailed(context);
  }
}

void EditsLayer::storeEditFailure(int failureId, int recordPosition,
                                  const char* editName, const char* editTag,
                                  const char* editQualifier) {
  if (!errorRows) return;
  DisplayName display(editName, editTag, editQualifier);
  errorRows->editFailure(failureId, recordPosition, display.text());
}

void EditsLayer::storeEditField(int failureId, const char* fieldTitle,
                                const char* fieldValue, int columnNumber,
                                const char* dataType, int fieldNumber) {
  if (!errorRows) return;
  errorRows->editField(failureId, rowText(fieldTitle), rowText(fieldValue),
                       columnNumber, rowText(dataType), fieldNumber);
}

void EditsLayer::storeEditError(int failureId, int messageNumber,
                                const char* message, const char* messageType) {
  if (!errorRows) return;
  errorRows->editError(messageNumber, failureId, rowText(message),
                       rowText(messageType));
}

}  // namespace quillark
