// Failure rows: the engine's failure and detail callbacks, the failure
// rules, and the writers of editfailures, editfields and editerrors.
#include <string>
#include <utility>

#include "errordb/display_name.h"
#include "errordb/error_rows.h"
#include "errordb/error_store.h"

namespace quillark {

namespace {

// The engine hands texts it owns; a null one is taken as empty where a text
// is needed as a key.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void ErrorStore::useEngine(const EngineFunctions* functions, int handle,
                           EngineProblem problem) {
  engine_ = functions;
  engineHandle_ = handle;
  engineProblem_ = std::move(problem);
}

void ErrorStore::beginRecord(int record) {
  currentRecord_ = record;
  currentEditTag_.clear();
  recordFailures_.clear();
}

void ErrorStore::limitDetailsFrom(int record) {
  detailLimitRecord_ = record;
  detailsEnabled_ = false;
}

void ErrorStore::recordFailure(const char* editTag, const char* editName,
                               const char* editQualifier, const char* messageType,
                               const char* message) {
  if (!detailsEnabled_ && currentRecord_ >= detailLimitRecord_) return;

  // One row per distinct message of an edit on a record.
  const char* tag = orEmpty(editTag);
  auto found = recordFailures_.find(tag);
  if (found != recordFailures_.end()) {
    if (message != nullptr && !found->second.insert(message).second) return;
  } else if (message != nullptr) {
    recordFailures_[tag].insert(message);
  }

  // beginRecord empties currentEditTag_, so a tag that differs from it
  // begins a new failed edit.  An empty tag equals the emptied text: the
  // record the last failure was stored on tells it apart.
  ErrorRows* rows = rows_.get();
  const bool newRecord = rows != nullptr && rows->lastFailureRecord != currentRecord_;
  if (currentEditTag_ != tag || (*tag == '\0' && newRecord)) {
    currentEditTag_ = tag;
    ++failedEditId_;
    if (rows != nullptr) rows->lastFailureRecord = currentRecord_;
    storeEditFailure(failedEditId_, currentRecord_, editName, tag, editQualifier);
    // Its failure loses the edit's field rows: a problem with the engine's
    // texts.
    if (engine_ != nullptr &&
        engine_->Edit_GetEditDetails(engineHandle_, tag, this, &ErrorStore::onEditDetail) != 0 &&
        engineProblem_)
      engineProblem_("Edit_GetEditDetails failed on record " + std::to_string(currentRecord_) +
                     ".");
  }
  storeEditError(failedEditId_, 0, message, messageType);
}

void ErrorStore::callbackFailed(void* context) noexcept {
  // Only allocation can throw in a callback; the run must learn that what
  // the engine reported was not stored.
  if (context == nullptr) return;
  ErrorStore* store = static_cast<ErrorStore*>(context);
  try {
    store->failBecause("out of memory");
  } catch (...) {
  }
}

void ORVEN_CALLBACK ErrorStore::onEditFailure(void* context, const char* editTag,
                                              const char* editName, const char* editQualifier,
                                              const char* messageType, const char* message) {
  // Nothing may unwind through the engine's frames.
  try {
    if (context == nullptr) return;
    static_cast<ErrorStore*>(context)->recordFailure(editTag, editName, editQualifier,
                                                     messageType, message);
  } catch (...) {
    callbackFailed(context);
  }
}

void ORVEN_CALLBACK ErrorStore::onEditDetail(void* context, int /*fieldIndex*/,
                                             int columnNumber, int fieldNumber,
                                             int /*fieldLength*/, const char* fieldTitle,
                                             const char* /*fieldName*/, int /*startPos*/,
                                             const char* dataType, const char* fieldValue) {
  try {
    if (context == nullptr) return;
    ErrorStore* store = static_cast<ErrorStore*>(context);
    store->storeEditField(store->failedEditId_, fieldTitle, fieldValue, columnNumber, dataType,
                          fieldNumber);
  } catch (...) {
    callbackFailed(context);
  }
}

void ErrorStore::storeEditFailure(int failureId, int recordPosition, const char* editName,
                                  const char* editTag, const char* editQualifier) {
  if (!rows_) return;
  DisplayName display(editName, editTag, editQualifier);
  rows_->editFailure(failureId, recordPosition, display.text());
}

void ErrorStore::storeEditField(int failureId, const char* fieldTitle, const char* fieldValue,
                                int columnNumber, const char* dataType, int fieldNumber) {
  if (!rows_) return;
  rows_->editField(failureId, rowText(fieldTitle), rowText(fieldValue), columnNumber,
                   rowText(dataType), fieldNumber);
}

void ErrorStore::storeEditError(int failureId, int messageNumber, const char* message,
                                const char* messageType) {
  if (!rows_) return;
  rows_->editError(messageNumber, failureId, rowText(message), rowText(messageType));
}

}  // namespace quillark
