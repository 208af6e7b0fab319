// RAII wrappers for the SQLite objects the engine holds: a connection that
// closes itself and a prepared statement that finalizes itself, with the few
// helpers every part of the engine repeats (binding, stepping, reading a
// column as text).  Nothing here knows about sessions or error texts.
#ifndef ORVEN_SQL_STATEMENT_H_
#define ORVEN_SQL_STATEMENT_H_

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace orven {

// Closes a connection with sqlite3_close_v2, so that a statement someone
// forgot cannot keep the file open forever: the close completes when the last
// statement is finalized.
struct SqlConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
// An owned connection.
using SqlConnection = std::unique_ptr<sqlite3, SqlConnectionCloser>;

// Opens the database file `path` (already in SQLite's UTF-8 form, see
// sqlitePath) with the sqlite3_open_v2 `flags`.  On failure returns an empty
// connection and writes SQLite's reason to *error (when given).
SqlConnection openSqlConnection(const std::string& path, int flags,
                                std::string* error);

// The text of the last error on `db` ("out of memory" for a null db).
std::string sqlError(sqlite3* db);

// Runs `sql` (any number of statements, no rows expected).  False with the
// reason in *error (when given) when a statement fails.
bool execSql(sqlite3* db, const char* sql, std::string* error);

// SqlStatement: one prepared statement, finalized when the object goes or
// when another is moved into it.  Movable, not copyable.  Default-constructed
// it holds nothing and ok() is false.
class SqlStatement {
 public:
  SqlStatement() = default;
  // Prepares the first statement of `sql` on `db`.  ok() is false when it
  // fails (error() then holds SQLite's reason) or when `sql` holds no
  // statement at all (only blanks or comments; error() is then empty).
  SqlStatement(sqlite3* db, std::string_view sql);
  ~SqlStatement();
  SqlStatement(SqlStatement&& other) noexcept;
  SqlStatement& operator=(SqlStatement&& other) noexcept;
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  const std::string& error() const { return error_; }
  // Bytes of the prepared text that the first statement used: the rest of
  // the text starts there.
  size_t consumed() const { return consumed_; }

  // Bind a value to the 1-based parameter `index`; false when SQLite refuses
  // (index out of range).  A null text binds NULL.
  bool bindInt(int index, int value);
  bool bindText(int index, const char* value);

  // One step: SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // Rewinds the statement (bindings stay) / clears every binding to NULL.
  void reset();
  void clearBindings();

  int columnCount() const;
  // Column `column` of the current row as text; "" for NULL.
  std::string text(int column) const;
  // Column `column` of the current row as an integer (SQLite's conversion).
  int integer(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  std::string error_;
  size_t consumed_ = 0;
};

// The path as sqlite3_open_v2 wants it: UTF-8.  On Windows `path` is in the
// ANSI code page and is converted (ANSI -> UTF-16 -> UTF-8) so that names
// outside ASCII reach the right file; elsewhere it is returned unchanged.
std::string sqlitePath(const char* path);

}  // namespace orven

#endif  // ORVEN_SQL_STATEMENT_H_
