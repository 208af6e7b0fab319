// ErrorRows: the row statements of one run's error database, prepared once
// when the connection opens and re-bound for every row.
//
// Each writer binds every parameter of its statement, steps it once and
// resets it, so a row costs no allocation of ours.  Texts are bound without
// a copy (SQLITE_STATIC): they only have to live until the writer returns.
// The rows of the three tables a failure fills (editfailures, editfields,
// editerrors) and those of errorrecs are held in batches instead
// (errordb/row_batch.h), copied, and reach SQLite together: flush() stores
// what is held, and must come before anything reads those tables or commits.
// What a row stores is what its INSERT would store with every value written
// into the statement's text: texts as TEXT, numbers as integers, a null text
// as the text "(NULL)".
//
// A statement that could not be prepared, or a row that fails, loses that
// row: failedRows() counts them, and the first failure's reason is kept, so
// that the run ends failed instead of claiming rows it does not have.  The
// object neither owns nor closes the connection, and must go before it.
#ifndef QUILLARK_ERRORDB_ERROR_ROWS_H_
#define QUILLARK_ERRORDB_ERROR_ROWS_H_

#include <cstring>
#include <memory>
#include <string>

#include "database/error_schema.h"
#include "database/sqlite_database.h"
#include "errordb/row_batch.h"

namespace quillark {

// A text value of a row: bytes and their count.  Never a null pointer.
struct RowText {
  const char* data;
  int size;
};

// The text of a C string as a row stores it: a null pointer becomes
// the text "(NULL)", never an SQL NULL.
inline RowText rowText(const char* text) {
  if (text == nullptr) return RowText{"(NULL)", 6};
  return RowText{text, static_cast<int>(std::strlen(text))};
}

class ErrorRows {
 public:
  // Prepares the six row statements on `db` (which may be closed: every
  // row is then lost).
  explicit ErrorRows(db::Connection& db);
  ErrorRows(const ErrorRows&) = delete;
  ErrorRows& operator=(const ErrorRows&) = delete;

  // Each writes one row and answers whether it was stored (for a batched
  // row: whether it and the rows stored with it were).

  // editfailures(failededitid, recnum, editname).
  bool editFailure(int failedEditId, int recordNumber, RowText displayName);
  // editfields: the column and field numbers are stored as decimal text.
  bool editField(int failedEditId, RowText title, RowText value,
                 int columnNumber, RowText dataType, int fieldNumber);
  // editerrors(msgnum, failededitid, msg, msg_type).
  bool editError(int messageNumber, int failedEditId, RowText message,
                 RowText messageType);
  // errorrecs: `slots` holds the name and value texts of the first `pairs`
  // identifiers (0 to 40) in column order; the later pairs store the empty
  // text.
  bool errorRecord(int recordNumber, const RowText* slots, int pairs,
                   int errorCount);
  // Prepares the errorrecs statement for rows of `pairs` identifiers (out of
  // range: all 40), so that the run's first record prepares nothing; false
  // when it cannot be prepared.  Until it is called, rows of 40 pairs are
  // prepared.
  bool useIdentifierPairs(int pairs);
  // editsummaries: the display text and the eight counters in column order.
  bool editSummary(RowText displayName, const int* counters);
  // editrun(key, value).
  bool runItem(RowText key, RowText value);
  // runproblems(problemnum, problem, occurrences, firstrecnum), a negative
  // first record stored as NULL.  Its statement is prepared at the first
  // row, so that a run without problems prepares nothing more.
  bool runProblem(int problemNumber, RowText problem, long long occurrences,
                  long long firstRecord);
  // A row whose whole statement is formed by its writer (the one
  // sortedrecidentifiers row), counted like the others.
  bool formedRow(const std::string& sql);

  // Stores the batched rows still held; a lost row counts as any other.
  void flush();

  // Whether all six statements were prepared.
  bool ready() const {
    return failure_.ok() && field_.ok() && error_.ok() && record_->ok() &&
           summary_.ok() && runItem_.ok();
  }

  // Rows lost so far, and SQLite's reason for the first of them ("" while
  // none was lost).
  int failedRows() const { return failedRows_; }
  const std::string& firstFailure() const { return firstFailure_; }

  // The record on which the last failed edit was stored, -1 before the
  // first.  Lets the failure callback tell a new record from a repeat of
  // the previous edit tag when that tag is the empty text.
  int lastFailureRecord = -1;

 private:
  // Steps the bound statement once, resets it, counts a failure.
  bool finish(db::Statement& stmt, bool bound);
  // Counts a lost row and keeps the first reason.
  void lose();
  // Ends a batched row: false when rows were lost storing its batch.
  bool ended(RowBatch& batch);

  db::Connection& db_;
  db::Statement failure_;
  db::Statement field_;
  db::Statement error_;
  // Prepared for rows of recordPairs_ identifiers, with the batch that
  // stores by it (made again with it).
  std::unique_ptr<db::Statement> record_;
  std::unique_ptr<RowBatch> records_;
  int recordPairs_;
  db::Statement summary_;
  db::Statement runItem_;
  std::unique_ptr<db::Statement> runProblem_;
  RowBatch failures_;
  RowBatch fields_;
  RowBatch errors_;
  int failedRows_ = 0;
  std::string firstFailure_;
};

}  // namespace quillark

#endif  // QUILLARK_ERRORDB_ERROR_ROWS_H_
