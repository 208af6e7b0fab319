/*
 * Gives SQLite connections and prepared statements a single owner that releases them. A statement
 * is prepared on construction, then bound and stepped, and its columns are read while a step
 * yields a row; a reset allows another round. Failures come back as return values and texts, which
 * the caller has to report.
 */
#include "sql_statement.h"

#include <utility>

#include "platform/platform.h"

namespace orven {

SqlConnection openSqlConnection(const std::string& path, int flags,
                                std::string* error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  // Owned before rc is checked, because SQLite usually hands back a connection even when opening
  // fails, and that one must be closed too.
  SqlConnection connection(db);
  if (rc != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the reset closes it.
    if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    connection.reset();
  }
  return connection;
}

std::string sqlError(sqlite3* db) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(SQLITE_NOMEM);
}

bool execSql(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
  // Frees the message SQLite allocated; on success it is null and the call does nothing.
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

SqlStatement::SqlStatement(sqlite3* db, std::string_view sql) {
  const char* tail = nullptr;
  // The length is passed because a string_view need not end in a zero.
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()),
                              &stmt_, &tail);
  if (rc != SQLITE_OK) {
    error_ = sqlError(db);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return;
  }
  // For "SELECT 1; SELECT 2" this is 9, the offset just after the first semicolon.
  consumed_ = tail ? static_cast<size_t>(tail - sql.data()) : sql.size();
}

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

// The source is left with a null statement, so its destructor finalizes nothing.
SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      error_(std::move(other.error_)),
      consumed_(other.consumed_) {}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept {
  // Without this test, moving an object into itself would finalize the statement and then keep the
  // dangling pointer.
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    error_ = std::move(other.error_);
    consumed_ = other.consumed_;
  }
  return *this;
}

bool SqlStatement::bindInt(int index, int value) {
  return sqlite3_bind_int(stmt_, index, value) == SQLITE_OK;
}

bool SqlStatement::bindText(int index, const char* value) {
  if (value == nullptr) return sqlite3_bind_null(stmt_, index) == SQLITE_OK;
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may change or go before
  // the step.
  return sqlite3_bind_text(stmt_, index, value, -1, SQLITE_TRANSIENT) ==
         SQLITE_OK;
}

int SqlStatement::step() { return sqlite3_step(stmt_); }

void SqlStatement::reset() { sqlite3_reset(stmt_); }

void SqlStatement::clearBindings() { sqlite3_clear_bindings(stmt_); }

int SqlStatement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string SqlStatement::text(int column) const {
  const unsigned char* value = sqlite3_column_text(stmt_, column);
  if (value == nullptr) return std::string();
  // The byte count is asked for after the text, since fetching the text may convert the value;
  // using it also keeps zeros inside the text.
  return std::string(reinterpret_cast<const char*>(value),
                     static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int SqlStatement::integer(int column) const {
  return sqlite3_column_int(stmt_, column);
}

std::string sqlitePath(const char* path) {
  if (path == nullptr) return std::string();
  // A name the code page cannot convert goes on as it is: SQLite then fails
  // to open it, and that failure is the one the caller reports.
  std::string utf8;
  if (!quillark::platform::sqliteFileName(path, &utf8)) return path;
  return utf8;
}

}  // namespace orven
