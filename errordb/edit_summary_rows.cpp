// Edit summaries: the engine's summary callback and the editsummaries rows.
#include "errordb/display_name.h"
#include "errordb/error_rows.h"
#include "errordb/error_store.h"

namespace quillark {

namespace {

// Sum of two counters as the 32-bit totals wrap, without the undefined
// behaviour of a signed overflow.
int addCount(int total, int count) {
  return static_cast<int>(static_cast<unsigned>(total) +
                          static_cast<unsigned>(count));
}

}  // namespace

void ORVEN_CALLBACK ErrorStore::onEditSummary(void* context, const char* editTag,
                                              const char* editName, const char* editQualifier,
                                              int errors, int warns, int skips,
                                              int errorMessages, int warningMessages,
                                              int skipped, int suppressed, int syntaxError) {
  // Nothing may unwind through the engine's frames.
  try {
    if (context == nullptr) return;
    ErrorStore* store = static_cast<ErrorStore*>(context);
    // The first report of an edit in a run wins.
    if (!store->summarisedEdits_.insert(editTag != nullptr ? editTag : "").second) return;
    store->storeEditSummary(editName, editTag, editQualifier, errors, warns, skips,
                            errorMessages, warningMessages, skipped, suppressed, syntaxError);
    store->totalErrorMessages_ = addCount(store->totalErrorMessages_, errorMessages);
    store->totalWarningMessages_ = addCount(store->totalWarningMessages_, warningMessages);
  } catch (...) {
    callbackFailed(context);
  }
}

void ErrorStore::storeEditSummary(const char* editName, const char* editTag,
                                  const char* editQualifier, int errors, int warns, int skips,
                                  int errorMessages, int warningMessages, int skipped,
                                  int suppressed, int syntaxError) {
  if (!rows_) return;
  DisplayName display(editName, editTag, editQualifier);
  const int counters[8] = {errors,          warns,   skips,      errorMessages,
                           warningMessages, skipped, suppressed, syntaxError};
  rows_->editSummary(display.text(), counters);
}

}  // namespace quillark
