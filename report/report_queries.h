// What the report writers share for reading an error database: the
// prepared statement, the transaction bracket and the range of error records
// a report writes.  The read-only open and the record order stored by the
// run, which the command line's reports read too, are database/'s
// (database/report_database.h).
#ifndef QUILLARK_REPORT_REPORT_QUERIES_H_
#define QUILLARK_REPORT_REPORT_QUERIES_H_

#include <string>
#include <string_view>
#include <vector>

#include "database/error_schema.h"
#include "database/report_database.h"
#include "database/sqlite_database.h"
#include "quillark.h"

namespace quillark {

// Query: one prepared read query of a report.  A text that cannot be
// prepared leaves it without a statement; it then behaves as a query
// without rows (step() answers false at once).
//
// failed() tells a query cut short from one that ran to its end: it turns
// true, and stays true, when the text could not be prepared or a bind or a
// step failed (an I/O error, a corrupt page, no memory).  A report whose
// queries failed is not a whole report.
class Query {
 public:
  Query(db::Connection& db, const std::string& sql);

  // True when the step gave a row; any other outcome ends the rows.
  bool step();
  void reset() { stmt_.reset(); }
  // Binds `value` to parameter 1.
  void bind(long long value);
  // Column values of the current row: an integer as SQLite converts it (0
  // for a text that is no number); a text with a null value (or a column
  // the row lacks) as the empty text, up to its first NUL byte.
  int integer(int column) const { return stmt_.columnInt(column); }
  // The same, 64 bits wide: record numbers and counts, which a database may
  // hold past 2^31 - 1.
  long long integer64(int column) const { return stmt_.columnInt64(column); }
  std::string text(int column) const { return stmt_.columnText(column); }
  // The same text without a copy, valid until the next step or reset.
  std::string_view view(int column) const { return stmt_.columnView(column); }
  double real(int column) const { return stmt_.columnDouble(column); }
  // The storage class of a column, asked before any other read of it.
  db::Statement::Kind kind(int column) const { return stmt_.columnKind(column); }
  bool failed() const { return failed_; }

 private:
  db::Statement stmt_;
  bool failed_;
};

// The number a report shows for the stored zero-based record number
// `recnum`: recnum + 1 as decimal text, for every 64-bit value.
std::string shownRecordNumber(long long recnum);

// The three statements of the inner loops, shared by the detailed report
// and the CSV export, each reading only the columns the reports show:
//   failures  failededitid 0, editname 1
//   messages  msg 0, msg_type 1
//   fields    field_title 0, field_value 1, data_type 2, field_Number 3
extern const char* const kFailureQuery;
extern const char* const kMessageQuery;
extern const char* const kFieldQuery;

// ErrorRecordRange: the error records a report writes, in report order:
// the record query and the three inner statements, prepared once; the read
// transaction begun; the records before options.firstErrorRecord passed
// over.  The caller ends the transaction with finish() when it is done.
class ErrorRecordRange {
 public:
  ErrorRecordRange(db::Connection& db, const ReportOptions& options);

  // True while a record is current and within options.lastErrorRecord.
  bool current() const {
    return haveRecord_ && (lastErrorRecord_ < 0 || index_ <= lastErrorRecord_);
  }
  // True when the query gave a record at the start of the range, whether
  // or not the range holds it.
  bool haveRecord() const { return haveRecord_; }
  void next() {
    haveRecord_ = records.step();
    ++index_;
  }
  int identifierCount() const { return identifierCount_; }
  // True when the records come in the order of sort columns rather than
  // as the table stores them.
  bool sorted() const { return sorted_; }
  // The range from its start again, within the same read transaction.
  void rewind();
  // Ends the read transaction.  True when it and every query of the range
  // (the sort definition included) ran without failure.
  bool finish();

  Query failures;
  Query messages;
  Query fields;
  Query records;

 private:
  ErrorRecordRange(db::Connection& db, const ReportOptions& options,
                   const db::RecordOrder& order);

  int identifierCount_;
  int firstErrorRecord_;
  int lastErrorRecord_;
  bool sorted_;
  bool haveRecord_;
  bool orderRead_;
  // Begun after the first step of `records` (members are made in their
  // order), which has opened the read: every later query reads that same
  // state of the file until finish().
  db::Transaction transaction_;
  long long index_ = 0;
};

}  // namespace quillark

#endif  // QUILLARK_REPORT_REPORT_QUERIES_H_
