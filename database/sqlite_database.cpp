#include "database/sqlite_database.h"

#include <sqlite3.h>

#include "platform/fault_seam.h"
#include "platform/platform.h"

namespace quillark {
namespace db {

namespace {

// A connection is used by one thread at a time (see the header), so
// SQLite's own per-connection mutex would only cost a lock and an unlock
// around every call.
int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kReadOnly:
      return SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    case OpenMode::kReadWrite:
      return SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    case OpenMode::kCreate:
      break;
  }
  return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
}

}  // namespace

bool Connection::open(const std::string& hostPath, OpenMode mode) {
  close();
  if (hostPath.empty()) {
    error_ = "no database path";
    return false;
  }
  std::string name;
  if (!platform::sqliteFileName(hostPath, &name)) {
    error_ = "the database path cannot be converted to UTF-8";
    return false;
  }
  if (failsByFault()) return false;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, openFlags(mode), nullptr);
  if (rc != SQLITE_OK) {
    error_ = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return false;
  }
  db_ = db;
  return true;
}

void Connection::close() {
  if (db_ == nullptr) return;
  // sqlite3_close_v2 would keep a connection with live statements as a
  // zombie; our statements never outlive it, so a plain close suffices.
  sqlite3_close(db_);
  db_ = nullptr;
}

bool Connection::execute(const char* sql) {
  if (db_ == nullptr) {
    error_ = "no database connection";
    return false;
  }
  if (failsByFault()) return false;
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    error_ = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
  }
  return true;
}

void Connection::fail(int code) {
  error_ = db_ != nullptr && sqlite3_errcode(db_) == code ? sqlite3_errmsg(db_)
                                                          : sqlite3_errstr(code);
}

bool Connection::failsByFault() {
  if (!fault::shouldFail(fault::Site::kSqlite)) return false;
  error_ = sqlite3_errstr(SQLITE_IOERR);
  return true;
}

Statement::Statement(Connection& db, const std::string& sql) : db_(&db) {
  if (!db.isOpen()) {
    db.fail(SQLITE_MISUSE);
    return;
  }
  if (db.failsByFault()) return;
  const int rc = sqlite3_prepare_v2(db.handle(), sql.c_str(),
                                    static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    db.fail(rc);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::bindInt(int index, int value) {
  return stmt_ != nullptr && sqlite3_bind_int(stmt_, index, value) == SQLITE_OK;
}

bool Statement::bindInt64(int index, long long value) {
  return stmt_ != nullptr &&
         sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value)) ==
             SQLITE_OK;
}

bool Statement::bindNull(int index) {
  return stmt_ != nullptr && sqlite3_bind_null(stmt_, index) == SQLITE_OK;
}

bool Statement::bindText(int index, const char* data, int size) {
  return stmt_ != nullptr &&
         sqlite3_bind_text(stmt_, index, data, size, SQLITE_STATIC) == SQLITE_OK;
}

Step Statement::step() {
  if (stmt_ == nullptr) return Step::kError;
  if (db_->failsByFault()) return Step::kError;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return Step::kRow;
  if (rc == SQLITE_DONE) return Step::kDone;
  db_->fail(rc);
  return Step::kError;
}

void Statement::reset() {
  // The result repeats the last step's failure, which step() has reported.
  if (stmt_ != nullptr) sqlite3_reset(stmt_);
}

int Statement::columnCount() const {
  return stmt_ == nullptr ? 0 : sqlite3_column_count(stmt_);
}

bool Statement::hasColumn(int column) const {
  return stmt_ != nullptr && column >= 0 && column < sqlite3_column_count(stmt_);
}

int Statement::columnInt(int column) const {
  return hasColumn(column) ? sqlite3_column_int(stmt_, column) : 0;
}

long long Statement::columnInt64(int column) const {
  return hasColumn(column) ? sqlite3_column_int64(stmt_, column) : 0;
}

double Statement::columnDouble(int column) const {
  return hasColumn(column) ? sqlite3_column_double(stmt_, column) : 0.0;
}

Statement::Kind Statement::columnKind(int column) const {
  if (!hasColumn(column)) return Kind::kNull;
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return Kind::kInteger;
    case SQLITE_FLOAT: return Kind::kFloat;
    case SQLITE_TEXT: return Kind::kText;
    case SQLITE_BLOB: return Kind::kBlob;
    default: return Kind::kNull;
  }
}

std::string Statement::columnText(int column) const {
  return std::string(columnView(column));
}

std::string_view Statement::columnView(int column) const {
  if (!hasColumn(column)) return std::string_view();
  const unsigned char* value = sqlite3_column_text(stmt_, column);
  return value == nullptr ? std::string_view()
                          : std::string_view(reinterpret_cast<const char*>(value));
}

Transaction::Transaction(Connection& db) : db_(db) {
  open_ = db_.execute("BEGIN TRANSACTION");
}

Transaction::~Transaction() { rollback(); }

bool Transaction::commit() {
  if (!open_) return false;
  if (db_.execute("COMMIT")) {
    open_ = false;
    return true;
  }
  // A failed commit can leave the transaction open; the rollback keeps
  // the commit's reason on the connection.
  rollback();
  return false;
}

void Transaction::rollback() {
  if (!open_) return;
  open_ = false;
  // Not through execute(): a rollback must not replace the reason of the
  // failure that caused it, and the seam must not keep it from running.
  if (db_.handle() != nullptr)
    sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace db
}  // namespace quillark
