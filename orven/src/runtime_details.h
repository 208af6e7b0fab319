// The fields of an edit with their values in the record last run.
#ifndef ORVEN_RUNTIME_DETAILS_H_
#define ORVEN_RUNTIME_DETAILS_H_

#include "orven50/orven50.h"
#include "runtime_run.h"
#include "runtime_state.h"

namespace orven {

// The loaded edit tagged `tag`: looked for first in the set last run (the
// one a failure callback is asking about), then in the sets in load order.
// Null when no loaded set has it; *owner receives its set otherwise.
const LoadedEdit* findLoadedEdit(const EditRuntime& runtime, const char* tag,
                                 const LoadedSet** owner);

// Reports each field of `edit` (of `set`) in the order the logic names them
// through onDetail (which may be null).  Closed when a callback closed the
// handle.
RunStatus reportDetails(EditRuntime* runtime, const LoadedSet* set,
                        const LoadedEdit* edit, void* context,
                        OrvenDetailCallback onDetail);

}  // namespace orven

#endif  // ORVEN_RUNTIME_DETAILS_H_
