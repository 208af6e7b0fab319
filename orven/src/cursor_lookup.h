// Finding a session's cursors and the values of their current row, with the
// error texts every cursor export shares.  Each function that returns null or
// false has already set the pending error text.
#ifndef ORVEN_CURSOR_LOOKUP_H_
#define ORVEN_CURSOR_LOOKUP_H_

#include <string>

#include "core_state.h"
#include "session.h"

namespace orven {

// The core state of session `handle`, or null.
CoreState* findCore(int handle);

// The open cursor `name` of session `handle`, or null.
Cursor* findCursor(int handle, const char* name);

// Value of the 0-based `column` of the cursor's current row, or null when
// the cursor is past its last row or has no such column.
const std::string* valueByNumber(const Cursor& cursor, const char* name,
                                 int column);
// Value of the column named `column` (letter case ignored), or null.
const std::string* valueByName(const Cursor& cursor, const char* name,
                               const char* column);

// Writes the value as a whole number to *out; false (with a text naming
// `columnLabel`) when it is not one.
bool valueAsInt(const std::string& value, const char* name,
                const std::string& columnLabel, int* out);

}  // namespace orven

#endif  // ORVEN_CURSOR_LOOKUP_H_
