/*
 * Walks a loaded set's edits once, adds the counters of those that qualify to the totals and hands
 * them to the callback, keeping the runtime busy so that a close made inside a callback is
 * deferred until the walk has returned.
 */
#include "runtime_summary.h"

namespace orven {

bool worthReporting(const LoadedEdit& edit) {
  const EditCounters& c = edit.counters;
  return c.errors > 0 || c.warns > 0 || c.skips > 0 || c.skipped > 0 ||
         c.suppressed > 0 || c.syntaxError > 0;
}

RunStatus reportSummary(EditRuntime* runtime, const LoadedSet* set, bool all,
                        SummaryTotals* totals, void* context,
                        OrvenSummaryCallback onSummary) {
  BusyScope busy(runtime);
  *totals = SummaryTotals();
  for (const LoadedEdit& edit : set->edits) {
    if (!all && !worthReporting(edit)) continue;
    const EditCounters& c = edit.counters;
    // Added before the callback runs, so the sums include the edit whose callback closes the
    // handle.
    totals->errors += c.errors;
    totals->warnings += c.warns;
    totals->skips += c.skips;
    totals->errorMessages += c.errorMessages;
    totals->warningMessages += c.warningMessages;
    if (onSummary == nullptr) continue;
    onSummary(context, edit.def.tag.c_str(), edit.def.name.c_str(),
              edit.def.qualifier.c_str(), c.errors, c.warns, c.skips,
              c.errorMessages, c.warningMessages, c.skipped, c.suppressed,
              c.syntaxError);
    // The busy scope still holds the runtime here, so reading closed is valid.
    if (runtime->closed) return RunStatus::Closed;
  }
  return RunStatus::Done;
}

}  // namespace orven
