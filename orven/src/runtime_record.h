// Records as the runtime reads them: a final "\n" (and a "\r" before it) is
// not data, and a record shorter than its layout reads as if padded with
// blanks, so every field value has the field's full length.
#ifndef ORVEN_RUNTIME_RECORD_H_
#define ORVEN_RUNTIME_RECORD_H_

#include <string>

#include "runtime_state.h"

namespace orven {

// Copies the data of `record` into *buffer, padded with blanks to at least
// `span` characters, and returns the number of data characters.  Reuses the
// buffer's storage, so it allocates only when the record outgrows it.
size_t loadRecord(const char* record, size_t span, std::string* buffer);

// Writes into *value the text of `field` in the record last run on the
// runtime, padded with blanks; "" when no record has run yet.
void lastFieldValue(const EditRuntime& runtime, const FieldDef& field,
                    std::string* value);

// Points set->views at the fields of `record`, which must be at least
// set->layout.span characters long.  Free when they point into the same
// buffer already.
void viewFields(const std::string& record, LoadedSet* set);

}  // namespace orven

#endif  // ORVEN_RUNTIME_RECORD_H_
