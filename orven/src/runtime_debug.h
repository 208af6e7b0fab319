// A readable trace of one edit evaluated on one record, for people who
// write edits.
#ifndef ORVEN_RUNTIME_DEBUG_H_
#define ORVEN_RUNTIME_DEBUG_H_

#include <string>

#include "runtime_state.h"

namespace orven {

// Compiles `edit` against `layout`, evaluates it on `record` under `options`
// and describes the outcome, one fact per line ("\n" line ends): a first
// line naming the edit and its result (PASS, FAIL, SKIPPED or SYNTAX ERROR),
// the logic, the reason it did not run, then every diagnostic of the logic
// ("Error at column 7: ...", "Warning at ...", each followed by its "Note"
// lines), and for an edit that ran each field with its value and, for a
// failure, the messages it would report.
std::string traceEdit(const EditDef& edit, const Layout& layout,
                      const char* record, const EffectiveOptions& options);

}  // namespace orven

#endif  // ORVEN_RUNTIME_DEBUG_H_
