// Edit_ReadData and its readers: one row of one table, chosen by a WHERE
// clause, read into the session and then read out by column.
#include "core_state.h"
#include "export_guard.h"
#include "orven50/orven50.h"
#include "read_only_query.h"
#include "schema_lookup.h"

namespace orven {
namespace {

// Runs the query of Edit_ReadData and keeps the first row it selects.  The
// previous data stay when the query fails.
int readInto(Session* session, const std::string& query) {
  // Used by both Edit_ReadData and Edit_RefreshReadData. The new rows are collected in a local
  // set, so each failure returns before the session is changed.
  std::string reason;
  SqlStatement statement =
      prepareReadOnlyQuery(session->db, query.c_str(), &reason);
  if (!statement.ok()) return fail("Edit_ReadData: " + reason);
  RowSet rows;
  // The final 1 limits the read to one row. Whether a row came back is not checked here; valueAt
  // does that when a value is asked for.
  if (!readRows(statement, &rows, &reason, 1))
    return fail("Edit_ReadData: " + reason);
  // Query and rows are replaced together, so a refresh repeats the query that the stored row came
  // from. A query that is not empty also tells readRowsOf that data have been read.
  session->core->read.query = query;
  session->core->read.rows = std::move(rows);
  return 0;
}

int readData(int handle, const char* tableName, const char* whereClause) {
  Session* session = findSession(handle);
  std::string table;
  // The query below is built from the name that findTable puts into table, not from the caller's
  // text.
  if (session == nullptr || !findTable(session, tableName, &table)) return -1;
  std::string quoted;
  // Inside a quoted SQL name a double quote is written twice: the table a"b becomes "a""b" in the
  // query.
  for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  std::string query = "SELECT * FROM \"" + quoted + "\"";
  // A null or empty clause adds nothing, and the first row of the whole table is read. No ORDER BY
  // is added, so which row comes first is up to SQLite unless the clause itself settles it.
  if (whereClause != nullptr && *whereClause != '\0')
    query += std::string(" WHERE ") + whereClause;
  return readInto(session, query);
}

// The data read by the session of `handle`, or null after fail().
const RowSet* readRowsOf(int handle) {
  Session* session = findSession(handle);
  if (session == nullptr) return nullptr;
  // readData builds queries that begin with SELECT, so an empty one means that no read has
  // succeeded in this session yet.
  if (session->core->read.query.empty()) {
    fail("No data has been read");
    return nullptr;
  }
  // Points into the session: the next successful read or refresh replaces what it refers to.
  return &session->core->read.rows;
}

// The value in the given column of the row read, or null after a failure. Columns count from 0,
// unlike the parameters of a cursor: with three columns, 0 to 2 are accepted.
const std::string* valueAt(int handle, int column) {
  const RowSet* rows = readRowsOf(handle);
  if (rows == nullptr) return nullptr;
  if (column < 0 || static_cast<size_t>(column) >= rows->columns.size()) {
    fail("The data read has no column " + std::to_string(column));
    return nullptr;
  }
  // Only values need a row. columnNamed and Edit_GetFieldName look at the columns alone and do
  // without this test.
  if (rows->rows.empty()) {
    fail("The data read holds no row");
    return nullptr;
  }
  return &rows->rows[0][static_cast<size_t>(column)];
}

// Index of the column `name`, or -1 after fail().
int columnNamed(int handle, const char* name) {
  const RowSet* rows = readRowsOf(handle);
  if (rows == nullptr) return -1;
  int column = findColumn(*rows, name);
  // The name may be null here, and adding a null pointer to a std::string is undefined, so the
  // message uses an empty text instead.
  if (column < 0)
    fail(std::string("The data read has no column named ") +
         (name ? name : ""));
  return column;
}

}  // namespace
}  // namespace orven

using orven::guarded;

extern "C" int ORVEN_CALL Edit_ReadData(int handle, const char* tableName,
                                        const char* whereClause) {
  ORVEN_ENTER("Edit_ReadData");
  return guarded("Edit_ReadData", [&] {
    return orven::readData(handle, tableName, whereClause);
  });
}

extern "C" int ORVEN_CALL Edit_RefreshReadData(int handle) {
  ORVEN_ENTER("Edit_RefreshReadData");
  return guarded("Edit_RefreshReadData", [&] {
    // Covers both a bad handle and a session without data, so the session below is not null and
    // its query is not empty.
    if (orven::readRowsOf(handle) == nullptr) return -1;
    orven::Session* session = orven::findSession(handle);
    // A copy, because readInto assigns to read.query while it still holds a reference to its
    // argument.
    std::string query = session->core->read.query;
    return orven::readInto(session, query);
  });
}

extern "C" int ORVEN_CALL Edit_GetDataSizeByColumnOrder(int handle, int column,
                                                        int* size) {
  ORVEN_ENTER("Edit_GetDataSizeByColumnOrder");
  return guarded("Edit_GetDataSizeByColumnOrder", [&] {
    if (!orven::needOutput(size, "Size")) return -1;
    // Passes a place for the size and no buffer; Edit_GetDataByColumnOrder does the reverse with
    // the same value.
    return orven::copyValue(orven::valueAt(handle, column), size, nullptr, 0);
  });
}

extern "C" int ORVEN_CALL Edit_GetDataByColumnOrder(int handle, int column,
                                                    char* buffer, int size) {
  ORVEN_ENTER("Edit_GetDataByColumnOrder");
  return guarded("Edit_GetDataByColumnOrder", [&] {
    return orven::copyValue(orven::valueAt(handle, column), nullptr, buffer,
                            size);
  });
}

extern "C" int ORVEN_CALL Edit_GetDataSizeByFieldName(int handle,
                                                      const char* column,
                                                      int* size) {
  ORVEN_ENTER("Edit_GetDataSizeByFieldName");
  return guarded("Edit_GetDataSizeByFieldName", [&] {
    if (!orven::needOutput(size, "Size")) return -1;
    int index = orven::columnNamed(handle, column);
    if (index < 0) return -1;
    // The name has been found, but valueAt can still fail when the query selected no row.
    return orven::copyValue(orven::valueAt(handle, index), size, nullptr, 0);
  });
}

extern "C" int ORVEN_CALL Edit_GetDataByFieldName(int handle,
                                                  const char* column,
                                                  char* buffer, int size) {
  ORVEN_ENTER("Edit_GetDataByFieldName");
  return guarded("Edit_GetDataByFieldName", [&] {
    int index = orven::columnNamed(handle, column);
    if (index < 0) return -1;
    return orven::copyValue(orven::valueAt(handle, index), nullptr, buffer,
                            size);
  });
}

extern "C" int ORVEN_CALL Edit_GetColumnOrder(int handle, const char* column,
                                              int* order) {
  ORVEN_ENTER("Edit_GetColumnOrder");
  return guarded("Edit_GetColumnOrder", [&] {
    if (!orven::needOutput(order, "Column order")) return -1;
    int index = orven::columnNamed(handle, column);
    // Returns before *order is written, so an unknown name leaves the caller's variable as it was.
    // The index stored otherwise is the one that the ColumnOrder exports take.
    if (index < 0) return -1;
    *order = index;
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetFieldName(int handle, int column,
                                            char* buffer, int size) {
  ORVEN_ENTER("Edit_GetFieldName");
  return guarded("Edit_GetFieldName", [&] {
    const orven::RowSet* rows = orven::readRowsOf(handle);
    if (rows == nullptr) return -1;
    // The same range as in valueAt, checked here because the name comes from the column list and
    // not from the row.
    if (column < 0 || static_cast<size_t>(column) >= rows->columns.size())
      return orven::fail("The data read has no column " +
                         std::to_string(column));
    orven::copyOut(rows->columns[static_cast<size_t>(column)], buffer, size);
    return 0;
  });
}
