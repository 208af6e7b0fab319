#include "layer/error_rows.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace quillark {

namespace {

// "INSERT INTO errorrecs VALUES(?1, ?2, ..., ?82);": the record number, the
// 80 identifier texts and the error count.
std::string errorRecordSql() {
  std::string sql = "INSERT INTO errorrecs VALUES(";
  const int parameters = 2 * kIdentifierPairs + 2;
  for (int i = 1; i <= parameters; ++i) {
    sql += '?';
    sql += std::to_string(i);
    sql += i < parameters ? ", " : ");";
  }
  return sql;
}

bool bindText(sqlite3_stmt* stmt, int index, RowText text) {
  return sqlite3_bind_text(stmt, index, text.data, text.size, SQLITE_STATIC) ==
         SQLITE_OK;
}

bool bindInt(sqlite3_stmt* stmt, int index, int value) {
  return sqlite3_bind_int(stmt, index, value) == SQLITE_OK;
}

// A number as the decimal text that "'%d'" puts into a TEXT column, written
// into `digits` (which must live until the row is stepped).
bool bindDecimal(sqlite3_stmt* stmt, int index, int value, char (&digits)[16]) {
  const int size = std::snprintf(digits, sizeof digits, "%d", value);
  return size > 0 &&
         sqlite3_bind_text(stmt, index, digits, size, SQLITE_STATIC) == SQLITE_OK;
}

}  // namespace

RowStatement::RowStatement(sqlite3* db, const char* sql) {
  if (db == nullptr) return;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

RowStatement::~RowStatement() { sqlite3_finalize(stmt_); }

ErrorRows::ErrorRows(sqlite3* db)
    : failure_(db, "INSERT INTO editfailures VALUES( ?1, ?2, ?3 );"),
      field_(db, "INSERT INTO editfields VALUES( ?1, ?2, ?3, ?4, ?5, ?6);"),
      error_(db, "INSERT INTO editerrors VALUES( ?1, ?2, ?3, ?4);"),
      record_(db, errorRecordSql().c_str()),
      summary_(db,
               "INSERT INTO editsummaries VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, "
               "?8, ?9);"),
      runItem_(db, "INSERT INTO editrun VALUES( ?1, ?2 );") {}

bool ErrorRows::finish(sqlite3_stmt* stmt, bool bound) {
  if (stmt == nullptr) {
    ++failedRows_;
    return false;
  }
  const bool stored = bound && sqlite3_step(stmt) == SQLITE_DONE;
  sqlite3_reset(stmt);
  if (!stored) ++failedRows_;
  return stored;
}

bool ErrorRows::editFailure(int failedEditId, int recordNumber,
                            RowText displayName) {
  sqlite3_stmt* stmt = failure_.get();
  const bool bound = stmt != nullptr && bindInt(stmt, 1, failedEditId) &&
                     bindInt(stmt, 2, recordNumber) &&
                     bindText(stmt, 3, displayName);
  return finish(stmt, bound);
}

bool ErrorRows::editField(int failedEditId, RowText title, RowText value,
                          int columnNumber, RowText dataType,
                          int fieldNumber) {
  sqlite3_stmt* stmt = field_.get();
  const bool bound = stmt != nullptr && bindInt(stmt, 1, failedEditId) &&
                     bindText(stmt, 2, title) && bindText(stmt, 3, value) &&
                     bindDecimal(stmt, 4, columnNumber, columnDigits_) &&
                     bindText(stmt, 5, dataType) &&
                     bindDecimal(stmt, 6, fieldNumber, fieldDigits_);
  return finish(stmt, bound);
}

bool ErrorRows::editError(int messageNumber, int failedEditId, RowText message,
                          RowText messageType) {
  sqlite3_stmt* stmt = error_.get();
  const bool bound = stmt != nullptr && bindInt(stmt, 1, messageNumber) &&
                     bindInt(stmt, 2, failedEditId) &&
                     bindText(stmt, 3, message) &&
                     bindText(stmt, 4, messageType);
  return finish(stmt, bound);
}

bool ErrorRows::errorRecord(int recordNumber, const RowText* slots,
                            int errorCount) {
  sqlite3_stmt* stmt = record_.get();
  bool bound = stmt != nullptr && bindInt(stmt, 1, recordNumber);
  for (int i = 0; bound && i < 2 * kIdentifierPairs; ++i)
    bound = bindText(stmt, i + 2, slots[i]);
  bound = bound && bindInt(stmt, 2 * kIdentifierPairs + 2, errorCount);
  return finish(stmt, bound);
}

bool ErrorRows::editSummary(RowText displayName, const int* counters) {
  sqlite3_stmt* stmt = summary_.get();
  bool bound = stmt != nullptr && bindText(stmt, 1, displayName);
  for (int i = 0; bound && i < 8; ++i) bound = bindInt(stmt, i + 2, counters[i]);
  return finish(stmt, bound);
}

bool ErrorRows::runItem(RowText key, RowText value) {
  sqlite3_stmt* stmt = runItem_.get();
  const bool bound =
      stmt != nullptr && bindText(stmt, 1, key) && bindText(stmt, 2, value);
  return finish(stmt, bound);
}

}  // namespace quillark
