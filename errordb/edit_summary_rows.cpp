// Edit summaries: the engine's summary callback and the editsummaries rows.
#include "layer/display_name.h"
#include "layer/error_rows.h"
#include "layer/quillarklayer.h"
#include "layer/run_state.h"

namespace quillark {

namespace {

// Sum of two counters as the 32-bit totals wrap, without the undefined
// behaviour of a signed overflow.
int addCount(int total, int count) {
  return static_cast<int>(static_cast<unsigned>(total) +
                          static_cast<unsigned>(count));
}

}  // namespace

void ORVEN_CALLBACK Run::onEditSummary(
    void* context, const char* editTag, const char* editName,
    const char* editQualifier, int errors, int warns, int skips,
    int errorMessages, int warningMessages, int skipped, int suppressed,
    int syntaxError) {
  // Nothing may unwind through the engine's frames.
  try {
    if (context == nullptr) return;
    Run* run = static_cast<Run*>(context);
    // The first report of an edit in a run wins.
    if (!run->summarisedEdits.insert(editTag != nullptr ? editTag : "").second)
      return;
    run->storeEditSummary(editName, editTag, editQualifier, errors, warns,
                            skips, errorMessages, warningMessages, skipped,
                            suppressed, syntaxError);
    run->totalErrorMessages = addCount(run->totalErrorMessages, errorMessages);
    run->totalWarningMessages =
        addCount(run->totalWarningMessages, warningMessages);
  } catch (...) {
    storeFailed(context);
  }
}

void Run::storeEditSummary(const char* editName, const char* editTag,
                                  const char* editQualifier, int errors,
                                  int warns, int skips, int errorMessages,
                                  int warningMessages, int skipped,
                                  int suppressed, int syntaxError) {
  if (!errorRows) return;
  DisplayName display(editName, editTag, editQualifier);
  const int counters[8] = {errors,          warns,   skips,      errorMessages,
                           warningMessages, skipped, suppressed, syntaxError};
  errorRows->editSummary(display.text(), counters);
}

}  // namespace quillark
