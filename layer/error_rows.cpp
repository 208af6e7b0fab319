#include "layer/error_rows.h"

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

bool bindText(db::Statement& stmt, int index, RowText text) {
  return stmt.bindText(index, text.data, text.size);
}

// A number as the decimal text that "'%d'" puts into a TEXT column, written
// into `digits` (which must live until the row is stepped).
bool bindDecimal(db::Statement& stmt, int index, int value, char (&digits)[16]) {
  const int size = std::snprintf(digits, sizeof digits, "%d", value);
  return size > 0 && stmt.bindText(index, digits, size);
}

}  // namespace

ErrorRows::ErrorRows(db::Connection& db)
    : db_(db),
      failure_(db, "INSERT INTO editfailures VALUES( ?1, ?2, ?3 );"),
      field_(db, "INSERT INTO editfields VALUES( ?1, ?2, ?3, ?4, ?5, ?6);"),
      error_(db, "INSERT INTO editerrors VALUES( ?1, ?2, ?3, ?4);"),
      record_(db, errorRecordSql()),
      summary_(db,
               "INSERT INTO editsummaries VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, "
               "?8, ?9);"),
      runItem_(db, "INSERT INTO editrun VALUES( ?1, ?2 );") {}

bool ErrorRows::finish(db::Statement& stmt, bool bound) {
  bool stored = false;
  if (!stmt.ok()) {
    // The reason is the prepare's, still on the connection unless a later
    // failure replaced it.
  } else if (!bound) {
    db_.failBecause("a value could not be bound");
  } else {
    stored = stmt.step() == db::Step::kDone;
    stmt.reset();
  }
  if (!stored) lose();
  return stored;
}

void ErrorRows::lose() {
  if (failedRows_ == 0) {
    firstFailure_ = db_.error();
    if (firstFailure_.empty()) firstFailure_ = "no database connection";
  }
  ++failedRows_;
}

bool ErrorRows::formedRow(const std::string& sql) {
  if (db_.execute(sql.c_str())) return true;
  lose();
  return false;
}

bool ErrorRows::editFailure(int failedEditId, int recordNumber,
                            RowText displayName) {
  const bool bound = failure_.bindInt(1, failedEditId) &&
                     failure_.bindInt(2, recordNumber) &&
                     bindText(failure_, 3, displayName);
  return finish(failure_, bound);
}

bool ErrorRows::editField(int failedEditId, RowText title, RowText value,
                          int columnNumber, RowText dataType,
                          int fieldNumber) {
  const bool bound = field_.bindInt(1, failedEditId) &&
                     bindText(field_, 2, title) && bindText(field_, 3, value) &&
                     bindDecimal(field_, 4, columnNumber, columnDigits_) &&
                     bindText(field_, 5, dataType) &&
                     bindDecimal(field_, 6, fieldNumber, fieldDigits_);
  return finish(field_, bound);
}

bool ErrorRows::editError(int messageNumber, int failedEditId, RowText message,
                          RowText messageType) {
  const bool bound = error_.bindInt(1, messageNumber) &&
                     error_.bindInt(2, failedEditId) &&
                     bindText(error_, 3, message) &&
                     bindText(error_, 4, messageType);
  return finish(error_, bound);
}

bool ErrorRows::errorRecord(int recordNumber, const RowText* slots,
                            int errorCount) {
  bool bound = record_.bindInt(1, recordNumber);
  for (int i = 0; bound && i < 2 * kIdentifierPairs; ++i)
    bound = bindText(record_, i + 2, slots[i]);
  bound = bound && record_.bindInt(2 * kIdentifierPairs + 2, errorCount);
  return finish(record_, bound);
}

bool ErrorRows::editSummary(RowText displayName, const int* counters) {
  bool bound = bindText(summary_, 1, displayName);
  for (int i = 0; bound && i < 8; ++i) bound = summary_.bindInt(i + 2, counters[i]);
  return finish(summary_, bound);
}

bool ErrorRows::runItem(RowText key, RowText value) {
  const bool bound = bindText(runItem_, 1, key) && bindText(runItem_, 2, value);
  return finish(runItem_, bound);
}

}  // namespace quillark
