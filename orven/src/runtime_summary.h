// Summaries of a loaded set's counters.
#ifndef ORVEN_RUNTIME_SUMMARY_H_
#define ORVEN_RUNTIME_SUMMARY_H_

#include "orven50/orven50.h"
#include "runtime_run.h"
#include "runtime_state.h"

namespace orven {

// Sums over the edits a summary reported.
struct SummaryTotals {
  int errors = 0;
  int warnings = 0;
  int skips = 0;
  int errorMessages = 0;
  int warningMessages = 0;
};

// True when a summary that leaves out the uneventful edits still reports
// `edit`: it found something, was skipped, or never ran.
bool worthReporting(const LoadedEdit& edit);

// Reports the edits of `set` in set order through onSummary (which may be
// null): every edit when `all`, else only those worthReporting.  *totals
// receives the sums over the edits reported.  Closed when a callback closed
// the handle (the sums then cover the edits reported so far).
RunStatus reportSummary(EditRuntime* runtime, const LoadedSet* set, bool all,
                        SummaryTotals* totals, void* context,
                        OrvenSummaryCallback onSummary);

}  // namespace orven

#endif  // ORVEN_RUNTIME_SUMMARY_H_
