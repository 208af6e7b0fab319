// The gate in front of every query a caller hands the engine (cursors,
// parameterized cursors, Edit_ReadData): only one read-only SELECT gets
// through.  The connection is read-only anyway; the gate gives the caller a
// clear reason instead of SQLite's and keeps PRAGMA and ATTACH out.
#ifndef ORVEN_READ_ONLY_QUERY_H_
#define ORVEN_READ_ONLY_QUERY_H_

#include <string>

#include "sql_statement.h"

namespace orven {

// Prepares `query` on `db` when it is exactly one read-only SELECT (or WITH
// ... SELECT) statement, optionally followed by semicolons, blanks and
// comments.  Otherwise returns an empty statement with the reason in
// *reason.
SqlStatement prepareReadOnlyQuery(sqlite3* db, const char* query,
                                  std::string* reason);

}  // namespace orven

#endif  // ORVEN_READ_ONLY_QUERY_H_
