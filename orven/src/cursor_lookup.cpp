/*
 * Turns a handle and a cursor name into an open cursor, and a column number or name into a value
 * of that cursor's current row. A lookup by name becomes one by number, and both end in
 * currentRow, which checks the row and the column. The values returned are pointers into the
 * cursor's stored rows, so they must not be kept once the cursor is closed or replaced.
 */
#include "cursor_lookup.h"

namespace orven {
namespace {

const std::string* currentRow(const Cursor& cursor, const char* name,
                              int column, std::string* failure) {
  if (cursor.position >= cursor.rows.rows.size()) {
    *failure = std::string("Cursor ") + name + " is past its last row";
    return nullptr;
  }
  const std::vector<std::string>& row = cursor.rows.rows[cursor.position];
  // *failure is left empty here on purpose: valueByNumber sees the empty text and words the
  // message about the column instead of the row.
  if (column < 0 || static_cast<size_t>(column) >= row.size()) return nullptr;
  return &row[static_cast<size_t>(column)];
}

}  // namespace

CoreState* findCore(int handle) {
  Session* session = findSession(handle);
  return session ? session->core : nullptr;
}

Cursor* findCursor(int handle, const char* name) {
  CoreState* core = findCore(handle);
  if (core == nullptr) return nullptr;
  if (name == nullptr) {
    fail("Cursor name is missing");
    return nullptr;
  }
  auto it = core->cursors.find(name);
  if (it == core->cursors.end()) {
    fail(std::string("No open cursor ") + name);
    return nullptr;
  }
  return &it->second;
}

const std::string* valueByNumber(const Cursor& cursor, const char* name,
                                 int column) {
  std::string failure;
  const std::string* value = currentRow(cursor, name, column, &failure);
  if (value != nullptr) return value;
  if (failure.empty())
    failure = std::string("Cursor ") + name + " has no column " +
              std::to_string(column);
  fail(failure);
  return nullptr;
}

const std::string* valueByName(const Cursor& cursor, const char* name,
                               const char* column) {
  if (column == nullptr) {
    fail("Column name is missing");
    return nullptr;
  }
  int index = findColumn(cursor.rows, column);
  if (index < 0) {
    fail(std::string("Cursor ") + name + " has no column named " + column);
    return nullptr;
  }
  // The name was matched against the column list alone, so the current row still has to be
  // checked.
  return valueByNumber(cursor, name, index);
}

bool valueAsInt(const std::string& value, const char* name,
                const std::string& columnLabel, int* out) {
  if (parseWholeInt(value, out)) return true;
  fail(std::string("Cursor ") + name + " column " + columnLabel +
       " holds no whole number: '" + value + "'");
  return false;
}

}  // namespace orven
