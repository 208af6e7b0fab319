/*
 * Holds the SQL text that lays out an error database and runs it on an open connection.
 * createErrorSchema() walks the list from errorDatabaseSchema(), which is fixed text except for
 * the errorrecs statement, assembled by a loop. The runproblems table is kept apart with its own
 * create statement and query, so createRunProblemsTable() has to be called as well to get it.
 */
#include "database/error_schema.h"

namespace quillark {
namespace db {

const char* const kErrorTables[kErrorTableCount] = {
    "editrun",      "errorrecs",  "sortedrecidentifiers", "editfailures",
    "editfields",   "editerrors", "editsummaries",
};

namespace {

// "CREATE TABLE errorrecs( recnum INTEGER, id0 TEXT, id0val TEXT, ...,
// errcount INTEGER );"
std::string errorRecordsTableSql() {
  // The pairs run from id0, id0val to id39, id39val: 80 columns, and 82 with recnum and errcount.
  std::string sql = "CREATE TABLE errorrecs( recnum INTEGER, ";
  for (int n = 0; n < kIdentifierPairs; ++n) {
    const std::string number = std::to_string(n);
    sql += "id" + number + " TEXT, id" + number + "val TEXT, ";
  }
  sql += "errcount INTEGER );";
  return sql;
}

}  // namespace

const std::vector<std::string>& errorDatabaseSchema() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> schema = {
      "CREATE TABLE editrun( key TEXT, value TEXT );",
      errorRecordsTableSql(),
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
  return schema;
}

// Opens no transaction of its own: unless the caller holds one, statements that ran before a
// failure stay in the file.
bool createErrorSchema(Connection& db) {
  for (const std::string& sql : errorDatabaseSchema())
    if (!db.execute(sql.c_str())) return false;
  return true;
}

// Not listed in kErrorTables, which names only the tables of the fixed schema.
const char kRunProblemsTable[] = "runproblems";
const char kRunProblemsSchema[] =
    "CREATE TABLE runproblems( problemnum INTEGER, problem TEXT, occurrences "
    "INTEGER, firstrecnum INTEGER );";
// SQL promises no row order without ORDER BY, and problemnum carries the order.
const char kRunProblemsQuery[] =
    "SELECT problemnum, problem, occurrences, firstrecnum FROM runproblems "
    "ORDER BY problemnum;";

bool createRunProblemsTable(Connection& db) { return db.execute(kRunProblemsSchema); }

}  // namespace db
}  // namespace quillark
