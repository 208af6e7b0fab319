// Turning what the metafile says into what a run needs: an edit compiled
// against a layout, and a set's order of running.
#ifndef ORVEN_RUNTIME_COMPILE_H_
#define ORVEN_RUNTIME_COMPILE_H_

#include <string_view>

#include "runtime_state.h"

namespace orven {

// Index among layout.fields of the field named `name` (letter case aside),
// or -1 when the layout has none.
int findFieldIndex(const Layout& layout, std::string_view name);

// Compiles edit->def.logic against `layout`, setting status, compileMessage,
// fields and the counters that describe the outcome (syntaxError, skipped).
// Other counters are left as they are.
void compileEdit(const Layout& layout, LoadedEdit* edit);

// Rebuilds set->runOrder (runnable single-field edits, then runnable
// multi-field ones, each in set order) and sizes the per-record scratch.
void prepareRunOrder(LoadedSet* set);

}  // namespace orven

#endif  // ORVEN_RUNTIME_COMPILE_H_
