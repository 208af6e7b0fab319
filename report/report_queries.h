// What the report writers share for reading an error database: the
// read-only connection, the prepared statement, the transaction bracket and
// the record order stored by the run (the identifier count and the record
// query with its sort clause).
#ifndef QUILLARK_REPORT_REPORT_QUERIES_H_
#define QUILLARK_REPORT_REPORT_QUERIES_H_

#include <string>
#include <string_view>
#include <vector>

#include "database/error_schema.h"
#include "database/sqlite_database.h"
#include "quillark.h"

namespace quillark {

// ReportDatabase: one read-only connection to an error database, closed
// when the object goes.  open() never creates a file.
class ReportDatabase {
 public:
  // Opens `path` read-only, read through SQLite's page cache alone (no map
  // of the file, so the memory a report keeps stays a few megabytes
  // whatever the database's size), and reads its schema once.  False, with nothing left open, for a null or empty path,
  // a file that cannot be opened, a file whose schema cannot be read (not a database, locked) and one that
  // lacks any of the seven tables of an error database or has a view or a
  // virtual table in the place of one: such a file yields no true report (a
  // view can even yield rows without end), so the caller answers that
  // opening failed instead of writing a report from it.
  bool open(const char* path);
  db::Connection& connection() { return db_; }

 private:
  db::Connection db_;
};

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
  bool failed() const { return failed_; }

 private:
  db::Statement stmt_;
  bool failed_;
};

// True for exactly the names "id0val" to "id39val", the identifier value
// columns of errorrecs.
bool isIdentifierValueColumn(const std::string& name);

// " ORDER BY " and the accepted names joined by commas, or the empty text
// when none is accepted.  Only identifier value column names are accepted,
// so a database from another source cannot place anything else into the
// record query.
std::string sortClause(const std::vector<std::string>& sortColumns);

// RecordOrder: how the records of an error database are read, from its
// sortedrecidentifiers row.
struct RecordOrder {
  int identifierCount = 0;   // 0 to 40
  std::string recordQuery;   // "SELECT * FROM errorrecs" [sort clause] ";"
  bool read = true;          // false when the query for it failed
};

// Reads the first sortedrecidentifiers row: its identifier count limited to
// 0..40 and up to five sort columns.  No row gives no identifiers and the
// stored order.
RecordOrder readRecordOrder(db::Connection& db);

// The record query reading only what a report shows: the record number and
// the first identifierCount name and value pairs, at the columns they have
// in the record query (recnum 0, the n-th name 2n+1, its value 2n+2), in
// the same order.  Sorting whole 82-column rows was most of a report's
// first step.
std::string shownRecordQuery(const RecordOrder& order);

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
  // Ends the read transaction.  True when it and every query of the range
  // (the sort definition included) ran without failure.
  bool finish();

  Query failures;
  Query messages;
  Query fields;
  Query records;

 private:
  ErrorRecordRange(db::Connection& db, const ReportOptions& options,
                   const RecordOrder& order);

  int identifierCount_;
  int lastErrorRecord_;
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
