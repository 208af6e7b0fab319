// What the report writers share for reading an error database: the
// read-only connection, the prepared statement, the transaction bracket and
// the record order stored by the run (the identifier count and the record
// query with its sort clause).
#ifndef QUILLARK_REPORT_REPORT_QUERIES_H_
#define QUILLARK_REPORT_REPORT_QUERIES_H_

#include <string>
#include <vector>

#include "quillark.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillark {

// The identifier pairs an errorrecs row holds, and the sort columns of the
// sortedrecidentifiers row.
constexpr int kMaxRecordIdentifiers = 40;
constexpr int kMaxSortColumns = 5;

// ReportDatabase: one read-only connection to an error database, closed
// when the object goes.  open() never creates a file.
class ReportDatabase {
 public:
  ReportDatabase() = default;
  ~ReportDatabase() { close(); }
  ReportDatabase(const ReportDatabase&) = delete;
  ReportDatabase& operator=(const ReportDatabase&) = delete;

  // Opens `path` read-only and reads its schema once.  False, with nothing
  // left open, for a null or empty path, a file that cannot be opened, and a
  // file whose schema cannot be read (not a database, locked): such a file
  // yields no report, so the caller answers that opening failed instead of
  // writing empty reports and answering success.
  bool open(const char* path);
  void close();
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Statement: one prepared statement, finalized when the object goes.  A
// text that cannot be prepared leaves it without a statement; it then
// behaves as a query without rows (step() answers false at once).
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // True when the step gave a row; any other outcome ends the rows.
  bool step();
  void reset();
  // Binds `value` to parameter 1.
  void bind(int value);
  // Column values of the current row: an integer as SQLite converts it (0
  // for a text that is no number); a text with a null value (or a column
  // the row lacks) as the empty text, up to its first NUL byte.
  int integer(int column) const;
  std::string text(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs one statement without rows ("BEGIN TRANSACTION" and its end); the
// outcome is not looked at, because a reader goes on with what it can read.
void execute(sqlite3* db, const char* sql);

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
};

// Reads the first sortedrecidentifiers row: its identifier count limited to
// 0..40 and up to five sort columns.  No row gives no identifiers and the
// stored order.
RecordOrder readRecordOrder(sqlite3* db);

// The three statements of the inner loops, shared by the detailed report
// and the CSV export.
extern const char* const kFailureQuery;
extern const char* const kMessageQuery;
extern const char* const kFieldQuery;

// ErrorRecordRange: the error records a report writes, in report order:
// the record query and the three inner statements, prepared once; the read
// transaction begun; the records before options.firstErrorRecord passed
// over.  The caller ends the transaction when it is done.
class ErrorRecordRange {
 public:
  ErrorRecordRange(sqlite3* db, const ReportOptions& options);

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

  Statement failures;
  Statement messages;
  Statement fields;
  Statement records;

 private:
  ErrorRecordRange(sqlite3* db, const ReportOptions& options,
                   const RecordOrder& order);

  int identifierCount_;
  int lastErrorRecord_;
  bool haveRecord_;
  long long index_ = 0;
};

}  // namespace quillark

#endif  // QUILLARK_REPORT_REPORT_QUERIES_H_
