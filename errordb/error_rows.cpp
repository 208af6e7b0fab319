#include "errordb/error_rows.h"

#include <charconv>
#include <string>

namespace quillark {

namespace {

// "(?, ?, ..., '', '', ?)": the errorrecs row of `pairs` identifiers: the
// record number, the name and value texts of the first `pairs`
// identifiers, empty-text literals for the pairs no run of this shape
// fills, and the error count.  A literal stores the same TEXT '' a bound
// empty text does, without a bind per row.
std::string errorRecordShape(int pairs) {
  std::string shape = "(?";
  for (int i = 0; i < 2 * db::kIdentifierPairs; ++i) shape += i < 2 * pairs ? ", ?" : ", ''";
  return shape + ", ?)";
}

// The one-row statement of that shape, its parameters numbered in order.
std::string errorRecordSql(int pairs) {
  std::string sql = "INSERT INTO errorrecs VALUES";
  int parameter = 1;
  for (char c : errorRecordShape(pairs))
    sql += c == '?' ? "?" + std::to_string(parameter++) : std::string(1, c);
  return sql + ";";
}

bool bindText(db::Statement& stmt, int index, RowText text) {
  return stmt.bindText(index, text.data, text.size);
}


}  // namespace

ErrorRows::ErrorRows(db::Connection& db)
    : db_(db),
      failure_(db, "INSERT INTO editfailures VALUES( ?1, ?2, ?3 );"),
      field_(db, "INSERT INTO editfields VALUES( ?1, ?2, ?3, ?4, ?5, ?6);"),
      error_(db, "INSERT INTO editerrors VALUES( ?1, ?2, ?3, ?4);"),
      recordPairs_(-1),
      summary_(db,
               "INSERT INTO editsummaries VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, "
               "?8, ?9);"),
      runItem_(db, "INSERT INTO editrun VALUES( ?1, ?2 );"),
      failures_(db, "editfailures", 3, failure_),
      fields_(db, "editfields", 6, field_),
      errors_(db, "editerrors", 4, error_) {
  useIdentifierPairs(db::kIdentifierPairs);
}

namespace {

void addDecimal(RowBatch& batch, int value) {
  char digits[16];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  batch.addText(digits, static_cast<int>(end.ptr - digits));
}

}  // namespace

void ErrorRows::flush() {
  for (RowBatch* batch : {&failures_, &fields_, &errors_, records_.get()})
    for (int lost = batch->flush(); lost > 0; --lost) lose();
}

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

bool ErrorRows::ended(RowBatch& batch) {
  int lost = batch.endRow();
  const bool stored = lost == 0;
  for (; lost > 0; --lost) lose();
  return stored;
}

bool ErrorRows::editFailure(int failedEditId, int recordNumber,
                            RowText displayName) {
  failures_.addInt(failedEditId);
  failures_.addInt(recordNumber);
  failures_.addText(displayName.data, displayName.size);
  return ended(failures_);
}

bool ErrorRows::editField(int failedEditId, RowText title, RowText value,
                          int columnNumber, RowText dataType,
                          int fieldNumber) {
  fields_.addInt(failedEditId);
  fields_.addText(title.data, title.size);
  fields_.addText(value.data, value.size);
  addDecimal(fields_, columnNumber);
  fields_.addText(dataType.data, dataType.size);
  addDecimal(fields_, fieldNumber);
  return ended(fields_);
}

bool ErrorRows::editError(int messageNumber, int failedEditId, RowText message,
                          RowText messageType) {
  errors_.addInt(messageNumber);
  errors_.addInt(failedEditId);
  errors_.addText(message.data, message.size);
  errors_.addText(messageType.data, messageType.size);
  return ended(errors_);
}

bool ErrorRows::useIdentifierPairs(int pairs) {
  if (pairs < 0 || pairs > db::kIdentifierPairs) pairs = db::kIdentifierPairs;
  if (pairs != recordPairs_) {
    // The rows held in the previous shape go first, so that the table keeps
    // the order in which its rows were written.
    if (records_)
      for (int lost = records_->flush(); lost > 0; --lost) lose();
    records_.reset();
    record_.reset(new db::Statement(db_, errorRecordSql(pairs)));
    records_.reset(
        new RowBatch(db_, "errorrecs", 2 * pairs + 2, errorRecordShape(pairs), *record_));
    recordPairs_ = pairs;
  }
  return record_->ok();
}

bool ErrorRows::errorRecord(int recordNumber, const RowText* slots, int pairs,
                            int errorCount) {
  // A shape other than the prepared one is prepared once, here; its failure
  // loses the row like any other.
  if (pairs != recordPairs_) useIdentifierPairs(pairs);
  if (pairs != recordPairs_) {
    db_.failBecause("a value could not be bound");
    lose();
    return false;
  }
  RowBatch& records = *records_;
  records.addInt(recordNumber);
  for (int i = 0; i < 2 * pairs; ++i) records.addText(slots[i].data, slots[i].size);
  records.addInt(errorCount);
  return ended(records);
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
