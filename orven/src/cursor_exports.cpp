// Named cursors: a SELECT run once, its rows kept under a name and read row
// by row.
#include "cursor_lookup.h"
#include "export_guard.h"
#include "orven50/orven50.h"
#include "read_only_query.h"

namespace orven {
namespace {

// Runs the query to its end and keeps all its rows, so the later reads work on memory and not on
// the database. The new cursor is stored as the last step: when the name, the query or the reading
// fails, a cursor already open under that name stays as it was.
int openCursor(int handle, const char* name, const char* query) {
  Session* session = findSession(handle);
  // findSession has set the error text by now, so a bare -1 is enough.
  if (session == nullptr) return -1;
  // Has to come before the messages below, which build a std::string from name; doing that with a
  // null pointer is undefined.
  if (name == nullptr) return fail("Cursor name is missing");
  std::string reason;
  SqlStatement statement = prepareReadOnlyQuery(session->db, query, &reason);
  if (!statement.ok()) return fail("Cursor " + std::string(name) + ": " + reason);
  // Rows are collected in a local cursor, so a read that fails halfway leaves no partly filled
  // cursor in the session.
  Cursor cursor;
  if (!readRows(statement, &cursor.rows, &reason))
    return fail("Cursor " + std::string(name) + ": " + reason);
  // Opening a name that is already in use replaces the old cursor, its rows and its reading
  // position. Pointers taken from findCursor or valueByNumber for the old one must not be used
  // after this.
  session->core->cursors[name] = std::move(cursor);
  return 0;
}

}  // namespace
}  // namespace orven

using orven::Cursor;
using orven::findCursor;
using orven::guarded;

extern "C" int ORVEN_CALL Edit_OpenCursor(int handle, const char* cursorName,
                                          const char* query) {
  ORVEN_ENTER("Edit_OpenCursor");
  return guarded("Edit_OpenCursor",
                 [&] { return orven::openCursor(handle, cursorName, query); });
}

extern "C" int ORVEN_CALL Edit_CloseCursor(int handle, const char* cursorName) {
  ORVEN_ENTER("Edit_CloseCursor");
  return guarded("Edit_CloseCursor", [&] {
    // Closing a name that is not open is a failure, so a second close of the same cursor returns
    // -1.
    if (findCursor(handle, cursorName) == nullptr) return -1;
    // The lookup above has proved the handle and the name, so findCore cannot give null here. The
    // cursor's rows are freed with the entry.
    orven::findCore(handle)->cursors.erase(cursorName);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_CursorRowCount(int handle,
                                              const char* cursorName,
                                              int* count) {
  ORVEN_ENTER("Edit_CursorRowCount");
  return guarded("Edit_CursorRowCount", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    // The cursor is looked up first, so with both a bad name and a null count the error text is
    // about the name. *count is written only on success.
    if (cursor == nullptr || !orven::needOutput(count, "Row count")) return -1;
    *count = static_cast<int>(cursor->rows.rows.size());
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_CursorColCount(int handle,
                                              const char* cursorName,
                                              int* count) {
  ORVEN_ENTER("Edit_CursorColCount");
  return guarded("Edit_CursorColCount", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    // The count comes from the column list and not from a row, so it is available for a result
    // without rows and after the last row has been passed.
    if (cursor == nullptr || !orven::needOutput(count, "Column count"))
      return -1;
    *count = static_cast<int>(cursor->rows.columns.size());
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_CursorNext(int handle, const char* cursorName) {
  ORVEN_ENTER("Edit_CursorNext");
  return guarded("Edit_CursorNext", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    if (cursor == nullptr) return -1;
    // Moving from the last row onto the end is a step like any other; only a
    // step from the end itself goes nowhere.
    if (cursor->position >= cursor->rows.rows.size())
      return orven::fail(std::string("Cursor ") + cursorName +
                         " is past its last row");
    // With 2 rows, a step from position 1 leads to 2 and returns 0, and Edit_CursorEof then
    // reports 1. The next call fails and the position stays at 2, so it cannot run beyond the row
    // count.
    ++cursor->position;
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_CursorEof(int handle, const char* cursorName,
                                         int* eof) {
  ORVEN_ENTER("Edit_CursorEof");
  return guarded("Edit_CursorEof", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    // The flag uses the same test that makes Edit_ReadCursorData refuse, so a 0 here means that a
    // row can be read. A result without rows is at its end straight after opening.
    if (cursor == nullptr || !orven::needOutput(eof, "End-of-rows flag"))
      return -1;
    *eof = cursor->position >= cursor->rows.rows.size() ? 1 : 0;
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_ReadCursorData(int handle,
                                              const char* cursorName,
                                              char* buffer, int size) {
  ORVEN_ENTER("Edit_ReadCursorData");
  return guarded("Edit_ReadCursorData", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    if (cursor == nullptr) return -1;
    // After the last step the position equals the row count, which is no valid index, so this test
    // must stay ahead of the row access below.
    if (cursor->position >= cursor->rows.rows.size())
      return orven::fail(std::string("Cursor ") + cursorName +
                         " is past its last row");
    const std::vector<std::string>& row = cursor->rows.rows[cursor->position];
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      // The tab goes between values only: the row "a", "", "b" becomes a, two tabs, b, so an empty
      // value keeps its place.
      if (c > 0) line += '\t';
      line += row[c];
    }
    // Reading does not move the cursor. A repeated call gives the same row until Edit_CursorNext
    // steps on.
    orven::copyOut(line, buffer, size);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetCursorDataSizeByNumber(int handle,
                                                         const char* cursorName,
                                                         int column, int* size) {
  ORVEN_ENTER("Edit_GetCursorDataSizeByNumber");
  return guarded("Edit_GetCursorDataSizeByNumber", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    if (cursor == nullptr || !orven::needOutput(size, "Size")) return -1;
    // Passes a size pointer and no buffer, to ask for the size alone. Edit_GetCursorDataByNumber
    // makes the same call the other way round, so both resolve the column by the same rules.
    return orven::copyValue(
        orven::valueByNumber(*cursor, cursorName, column), size, nullptr, 0);
  });
}

extern "C" int ORVEN_CALL Edit_GetCursorDataByNumber(int handle,
                                                     const char* cursorName,
                                                     int column, char* buffer,
                                                     int size) {
  ORVEN_ENTER("Edit_GetCursorDataByNumber");
  return guarded("Edit_GetCursorDataByNumber", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    if (cursor == nullptr) return -1;
    // The value pointer may be null here, for a bad column or a passed last row; valueByNumber has
    // then set the error text already.
    return orven::copyValue(orven::valueByNumber(*cursor, cursorName, column),
                            nullptr, buffer, size);
  });
}

extern "C" int ORVEN_CALL Edit_GetCursorDataSizeByName(int handle,
                                                       const char* cursorName,
                                                       const char* column,
                                                       int* size) {
  ORVEN_ENTER("Edit_GetCursorDataSizeByName");
  return guarded("Edit_GetCursorDataSizeByName", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    if (cursor == nullptr || !orven::needOutput(size, "Size")) return -1;
    // The column name is looked up again on each call, so a caller that reads many rows can spare
    // that work by using the column number.
    return orven::copyValue(orven::valueByName(*cursor, cursorName, column),
                            size, nullptr, 0);
  });
}

extern "C" int ORVEN_CALL Edit_GetCursorDataByName(int handle,
                                                   const char* cursorName,
                                                   const char* column,
                                                   char* buffer, int size) {
  ORVEN_ENTER("Edit_GetCursorDataByName");
  return guarded("Edit_GetCursorDataByName", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    if (cursor == nullptr) return -1;
    return orven::copyValue(orven::valueByName(*cursor, cursorName, column),
                            nullptr, buffer, size);
  });
}

extern "C" int ORVEN_CALL Edit_GetCursorIntByNumber(int handle,
                                                    const char* cursorName,
                                                    int column, int* value) {
  ORVEN_ENTER("Edit_GetCursorIntByNumber");
  return guarded("Edit_GetCursorIntByNumber", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    if (cursor == nullptr || !orven::needOutput(value, "Value")) return -1;
    const std::string* text = orven::valueByNumber(*cursor, cursorName, column);
    // The null test must come first, because the second half dereferences text. The number is
    // turned into text only to label the column in the error message.
    if (text == nullptr ||
        !orven::valueAsInt(*text, cursorName, std::to_string(column), value))
      return -1;
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetCursorIntByName(int handle,
                                                  const char* cursorName,
                                                  const char* column,
                                                  int* value) {
  ORVEN_ENTER("Edit_GetCursorIntByName");
  return guarded("Edit_GetCursorIntByName", [&] {
    Cursor* cursor = findCursor(handle, cursorName);
    if (cursor == nullptr || !orven::needOutput(value, "Value")) return -1;
    const std::string* text = orven::valueByName(*cursor, cursorName, column);
    // column cannot be null once text is set, since valueByName returns null for a null column.
    // That makes its conversion to the std::string label valid.
    if (text == nullptr || !orven::valueAsInt(*text, cursorName, column, value))
      return -1;
    return 0;
  });
}
