// The error database file of a run: its creation with the fixed schema, the
// run's connection, its one transaction and its closing.
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "layer/error_rows.h"
#include "layer/quillarklayer.h"

namespace quillark {

namespace {

// Closes a connection of our own when it goes out of scope.
struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// The errorrecs table: the record number, forty identifier name and value
// columns and the error count.  Its text is part of the file format, so it
// is built by the same rule every time (1039 characters).
std::string errorRecordsTableSql() {
  std::string sql = "CREATE TABLE errorrecs( recnum INTEGER, ";
  for (int n = 0; n < kIdentifierPairs; ++n) {
    const std::string number = std::to_string(n);
    sql += "id" + number + " TEXT, id" + number + "val TEXT, ";
  }
  sql += "errcount INTEGER );";
  return sql;
}

// Runs one statement on `db`; a failure loses what the statement would have
// made and nothing else.
bool execute(sqlite3* db, const char* sql) {
  return db != nullptr &&
         sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

void EditsLayer::createErrorDatabase(const std::string& path) {
  // A file that cannot be removed (another program holds it) keeps its old
  // tables, and the statements below then fail on them.
  std::remove(path.c_str());
  sqlite3* opened = nullptr;
  sqlite3_open(path.c_str(), &opened);
  Connection db(opened);
  const std::string errorRecords = errorRecordsTableSql();
  const char* const schema[] = {
      "CREATE TABLE editrun( key TEXT, value TEXT );",
      errorRecords.c_str(),
      "CREATE TABLE sortedrecidentifiers(numrecidentifiers, "
      "numsortedidentfiers, sortedid0 TEXT, sortedid1 TEXT, sortedid2 TEXT, "
      "sortedid3 TEXT, sortedid4 TEXT );",
      "CREATE TABLE editfailures( failededitid INTEGER, recnum INTEGER, "
      "editname TEXT );",
      "CREATE INDEX editfailidx ON editfailures( recnum );",
      "CREATE TABLE editfields( failededitid INTEGER, field_title TEXT, "
      "field_value TEXT, field_column_num TEXT, data_type TEXT, field_Number "
      "TEXT);",
      "CREATE INDEX fieldidx ON editfields( failededitid );",
      "CREATE TABLE editerrors( msgnum INTEGER, failededitid INTEGER, msg "
      "TEXT, msg_type TEXT );",
      "CREATE INDEX erroridx ON editerrors( failededitid );",
      "CREATE TABLE editsummaries (editname TEXT, errors INT, warns INT, skips "
      "INT, error_messages INT, warning_messages INT, skipped INT, suppressed "
      "INT, syntax_error INT );",
  };
  for (const char* sql : schema) execute(db.get(), sql);
}

void EditsLayer::openErrorDatabase(const std::string& path) {
  // A connection left open by an interrupted run would otherwise leak.
  closeErrorDatabase();
  sqlite3* opened = nullptr;
  if (sqlite3_open(path.c_str(), &opened) != SQLITE_OK) {
    sqlite3_close(opened);
    opened = nullptr;
  }
  errorDb = opened;
  errorRows.reset(new ErrorRows(errorDb));
}

bool EditsLayer::beginErrorTransaction() {
  return execute(errorDb, "BEGIN TRANSACTION");
}

void EditsLayer::endErrorTransaction() { execute(errorDb, "END TRANSACTION"); }

void EditsLayer::closeErrorDatabase() {
  // The statements go first: a connection with live statements stays open.
  errorRows.reset();
  if (errorDb != nullptr) {
    sqlite3_close(errorDb);
    errorDb = nullptr;
  }
}

}  // namespace quillark
