// What every reader of an error database shares, the library's reports and
// the command line's alike: the read-only open that refuses a file that is
// no error database, and the order in which the run stored its records
// (the identifier count and the record query with its sort clause).
#ifndef QUILLARK_DATABASE_REPORT_DATABASE_H_
#define QUILLARK_DATABASE_REPORT_DATABASE_H_

#include <string>
#include <vector>

#include "database/sqlite_database.h"

namespace quillark {
namespace db {

// Reads the schema of `db` and sets *missing to the first of the seven
// tables of an error database (error_schema.h) that it lacks as a stored
// table, or to nullptr when it has them all.  A view or a virtual table in
// the place of one counts as missing: it has no pages of its own, and a
// view can yield rows without end.  Names compare without regard to case,
// as SQLite finds them.  This is the first read of a file, where SQLite
// finds a lock another process holds or a file that is no database: false
// then, SQLite's reason on the connection.
bool findMissingErrorTable(Connection& db, const char** missing);

// ReportDatabase: one read-only connection to an error database, closed
// when the object goes.  open() never creates a file.
class ReportDatabase {
 public:
  // Opens `path` read-only, read through SQLite's page cache alone (no map of
  // the file, so the memory a reader keeps stays a few megabytes whatever the
  // database's size), and reads its schema once.  False, with nothing left
  // open, for a null or empty path, a file that cannot be opened, a file whose
  // schema cannot be read (not a database, locked) and one that lacks a table
  // of an error database (findMissingErrorTable): such a file yields no true
  // report, so the caller answers that opening failed instead of writing a
  // report from it.  SQLite's reason, if it gave one, stays on connection().
  bool open(const char* path);
  Connection& connection() { return db_; }

 private:
  Connection db_;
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
RecordOrder readRecordOrder(Connection& db);

// The record query reading only what a report shows: the record number and
// the first identifierCount name and value pairs, at the columns they have
// in the record query (recnum 0, the n-th name 2n+1, its value 2n+2), in
// the same order.  Sorting whole 82-column rows was most of a report's
// first step.
std::string shownRecordQuery(const RecordOrder& order);

}  // namespace db
}  // namespace quillark

#endif  // QUILLARK_DATABASE_REPORT_DATABASE_H_
