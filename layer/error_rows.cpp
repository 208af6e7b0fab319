#include "layer/error_rows.h"

#include <charconv>
#include <string>

namespace quillark {

namespace {

// "INSERT INTO errorrecs VALUES(?1, ..., '', '', ?N);": the record number,
// the name and value texts of the first `pairs` identifiers, empty-text
// literals for the pairs no run of this shape fills, and the error count.
// A literal stores the same TEXT '' a bound empty text does, without a bind
// per row.
std::string errorRecordSql(int pairs) {
  std::string sql = "INSERT INTO errorrecs VALUES(?1";
  int parameter = 2;
  for (int i = 0; i < 2 * db::kIdentifierPairs; ++i) {
    if (i < 2 * pairs) {
      sql += ", ?" + std::to_string(parameter++);
    } else {
      sql += ", ''";
    }
  }
  return sql + ", ?" + std::to_string(parameter) + ");";
}

bool bindText(db::Statement& stmt, int index, RowText text) {
  return stmt.bindText(index, text.data, text.size);
}

// A number as the decimal text that "'%d'" puts into a TEXT column, written
// into `digits` (which must live until the row is stepped).
bool bindDecimal(db::Statement& stmt, int index, int value, char (&digits)[16]) {
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  return end.ec == std::errc() &&
         stmt.bindText(index, digits, static_cast<int>(end.ptr - digits));
}

}  // namespace

ErrorRows::ErrorRows(db::Connection& db)
    : db_(db),
      failure_(db, "INSERT INTO editfailures VALUES( ?1, ?2, ?3 );"),
      field_(db, "INSERT INTO editfields VALUES( ?1, ?2, ?3, ?4, ?5, ?6);"),
      error_(db, "INSERT INTO editerrors VALUES( ?1, ?2, ?3, ?4);"),
      record_(new db::Statement(db, errorRecordSql(db::kIdentifierPairs))),
      recordPairs_(db::kIdentifierPairs),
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

bool ErrorRows::useIdentifierPairs(int pairs) {
  if (pairs < 0 || pairs > db::kIdentifierPairs) pairs = db::kIdentifierPairs;
  if (pairs != recordPairs_) {
    record_.reset(new db::Statement(db_, errorRecordSql(pairs)));
    recordPairs_ = pairs;
  }
  return record_->ok();
}

bool ErrorRows::errorRecord(int recordNumber, const RowText* slots, int pairs,
                            int errorCount) {
  // A shape other than the prepared one is prepared once, here; its failure
  // loses the row like any other.
  if (pairs != recordPairs_) useIdentifierPairs(pairs);
  db::Statement& record = *record_;
  bool bound = pairs == recordPairs_ && record.bindInt(1, recordNumber);
  for (int i = 0; bound && i < 2 * pairs; ++i)
    bound = bindText(record, i + 2, slots[i]);
  bound = bound && record.bindInt(2 * pairs + 2, errorCount);
  return finish(record, bound);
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

bool ErrorRows::runProblem(int problemNumber, RowText problem, long long occurrences,
                           long long firstRecord) {
  if (!runProblem_)
    runProblem_.reset(
        new db::Statement(db_, "INSERT INTO runproblems VALUES( ?1, ?2, ?3, ?4 );"));
  db::Statement& row = *runProblem_;
  const bool bound = row.bindInt(1, problemNumber) && bindText(row, 2, problem) &&
                     row.bindInt64(3, occurrences) &&
                     (firstRecord < 0 ? row.bindNull(4) : row.bindInt64(4, firstRecord));
  return finish(row, bound);
}

}  // namespace quillark
