// The per-record run of a loaded edit set.
#ifndef ORVEN_RUNTIME_RUN_H_
#define ORVEN_RUNTIME_RUN_H_

#include "orven50/orven50.h"
#include "runtime_state.h"

namespace orven {

// What a run ended with.
enum class RunStatus {
  Done,
  Closed,  // a callback closed the handle: the runtime and set are gone
};

// Runs the edits of `set` (a set of `runtime`) on `record` under `flags`,
// reporting each message of a failing edit through onFailure (which may be
// null) and counting into the edits' counters.  *errorCount receives the
// number of edits that reported an error message.  The record
// becomes the runtime's last record.  Allocates nothing once the runtime's
// record buffer has grown to the records' size.
RunStatus runEdits(EditRuntime* runtime, LoadedSet* set, const char* record,
                   int flags, int* errorCount, void* context,
                   OrvenFailureCallback onFailure);

}  // namespace orven

#endif  // ORVEN_RUNTIME_RUN_H_
