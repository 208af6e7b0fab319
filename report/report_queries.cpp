#include "report/report_queries.h"

#include <sqlite3.h>

#include <algorithm>

namespace quillark {

const char* const kFailureQuery = "SELECT * FROM editfailures WHERE recnum == ?;";
const char* const kMessageQuery = "SELECT * FROM editerrors WHERE failededitid == ?;";
const char* const kFieldQuery = "SELECT * FROM editfields WHERE failededitid == ?;";

namespace {

// The tables of an error database that the reports read.
const char* const kErrorTables[] = {"editrun",      "errorrecs",  "sortedrecidentifiers",
                                    "editfailures", "editfields", "editerrors",
                                    "editsummaries"};

// True when every table the reports read is a stored table.  A view or a
// virtual table has no pages of its own (rootpage 0); names compare without
// case, as SQLite finds them.
bool hasErrorTables(sqlite3* db) {
  Statement tables(db,
                   "SELECT lower(name) FROM sqlite_master "
                   "WHERE type = 'table' AND rootpage > 0;");
  std::vector<std::string> names;
  while (tables.step()) names.push_back(tables.text(0));
  if (tables.failed()) return false;
  for (const char* table : kErrorTables)
    if (std::find(names.begin(), names.end(), table) == names.end()) return false;
  return true;
}

}  // namespace

bool ReportDatabase::open(const char* path) {
  close();
  // A null path would reach SQLite as none at all, an empty one would open
  // a private temporary database: neither names an error database.
  if (path == nullptr || path[0] == '\0') return false;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr);
  // The open itself reads nothing; the schema read finds a file that is no
  // database at all.
  if (rc != SQLITE_OK || !hasErrorTables(db)) {
    sqlite3_close(db);
    return false;
  }
  db_ = db;
  return true;
}

void ReportDatabase::close() {
  if (db_ != nullptr) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

Statement::Statement(sqlite3* db, const std::string& sql) {
  if (db == nullptr ||
      sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    failed_ = true;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::step() {
  if (stmt_ == nullptr) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failed_ = true;
  return false;
}

void Statement::reset() {
  // The outcome of reset repeats that of the last step, already looked at.
  if (stmt_ != nullptr) sqlite3_reset(stmt_);
}

void Statement::bind(int value) {
  if (stmt_ != nullptr && sqlite3_bind_int(stmt_, 1, value) != SQLITE_OK)
    failed_ = true;
}

int Statement::integer(int column) const {
  return stmt_ == nullptr ? 0 : sqlite3_column_int(stmt_, column);
}

std::string Statement::text(int column) const {
  if (stmt_ == nullptr || column < 0 || column >= sqlite3_column_count(stmt_))
    return std::string();
  const unsigned char* value = sqlite3_column_text(stmt_, column);
  if (value == nullptr) {
    // No text for a value that is not null: SQLite ran out of memory.
    if (sqlite3_column_type(stmt_, column) != SQLITE_NULL) failed_ = true;
    return std::string();
  }
  return std::string(reinterpret_cast<const char*>(value));
}

bool execute(sqlite3* db, const char* sql) {
  return db != nullptr && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool isIdentifierValueColumn(const std::string& name) {
  for (int n = 0; n < kMaxRecordIdentifiers; ++n)
    if (name == "id" + std::to_string(n) + "val") return true;
  return false;
}

std::string sortClause(const std::vector<std::string>& sortColumns) {
  std::string list;
  for (const std::string& name : sortColumns) {
    if (!isIdentifierValueColumn(name)) continue;
    if (!list.empty()) list += ",";
    list += name;
  }
  return list.empty() ? std::string() : " ORDER BY " + list;
}

RecordOrder readRecordOrder(sqlite3* db) {
  RecordOrder order;
  std::vector<std::string> sortColumns;
  Statement sorted(db, "SELECT * from sortedrecidentifiers;");
  if (sorted.step()) {
    order.identifierCount =
        std::clamp(sorted.integer(0), 0, kMaxRecordIdentifiers);
    int sortCount = std::min(sorted.integer(1), kMaxSortColumns);
    for (int k = 0; k < sortCount; ++k) sortColumns.push_back(sorted.text(2 + k));
  }
  order.recordQuery = "SELECT * FROM errorrecs" + sortClause(sortColumns) + ";";
  order.read = !sorted.failed();
  return order;
}

ErrorRecordRange::ErrorRecordRange(sqlite3* db, const ReportOptions& options)
    : ErrorRecordRange(db, options, readRecordOrder(db)) {}

ErrorRecordRange::ErrorRecordRange(sqlite3* db, const ReportOptions& options,
                                   const RecordOrder& order)
    : failures(db, kFailureQuery),
      messages(db, kMessageQuery),
      fields(db, kFieldQuery),
      records(db, order.recordQuery),
      db_(db),
      identifierCount_(order.identifierCount),
      lastErrorRecord_(options.lastErrorRecord),
      haveRecord_(records.step()),
      orderRead_(order.read),
      begun_(execute(db, "BEGIN TRANSACTION")) {
  while (haveRecord_ && index_ < options.firstErrorRecord) next();
}

bool ErrorRecordRange::finish() {
  const bool ended = execute(db_, "END TRANSACTION");
  return ended && begun_ && orderRead_ && !failures.failed() &&
         !messages.failed() && !fields.failed() && !records.failed();
}

}  // namespace quillark
