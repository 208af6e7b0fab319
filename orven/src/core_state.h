// CoreState: what the core keeps per open metafile besides its connection:
// the named cursors, the prepared parameterized queries, the row of
// Edit_ReadData and the depth of Ew_BeginTrans brackets.  Owned by the
// Session (deleted by closeSession); touched only by the core's exports.
#ifndef ORVEN_CORE_STATE_H_
#define ORVEN_CORE_STATE_H_

#include <map>
#include <string>

#include "row_set.h"
#include "sql_statement.h"

namespace orven {

// A cursor: rows read at open time and the position of the current row
// (position == rowCount means past the last row).
struct Cursor {
  RowSet rows;
  size_t position = 0;
};

// The result of Edit_ReadData: its query (for Edit_RefreshReadData) and the
// first row it selected, when there was one.
struct ReadData {
  std::string query;
  RowSet rows;
};

struct CoreState {
  std::map<std::string, Cursor> cursors;           // by exact name
  std::map<std::string, SqlStatement> prepared;    // by exact name
  ReadData read;
  int transactionDepth = 0;
};

}  // namespace orven

#endif  // ORVEN_CORE_STATE_H_
