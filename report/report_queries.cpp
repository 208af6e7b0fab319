#include "report/report_queries.h"

#include <algorithm>
#include <limits>

namespace quillark {

const char* const kFailureQuery =
    "SELECT failededitid, editname FROM editfailures WHERE recnum == ?;";
const char* const kMessageQuery =
    "SELECT msg, msg_type FROM editerrors WHERE failededitid == ?;";
const char* const kFieldQuery =
    "SELECT field_title, field_value, data_type, field_Number FROM editfields "
    "WHERE failededitid == ?;";

namespace {

// True when every table the reports read is a stored table.  A view or a
// virtual table has no pages of its own (rootpage 0); names compare without
// case, as SQLite finds them.  The query is also the first read of the
// file, which finds a file that is no database at all.
bool hasErrorTables(db::Connection& db) {
  Query tables(db,
               "SELECT lower(name) FROM sqlite_master "
               "WHERE type = 'table' AND rootpage > 0;");
  std::vector<std::string> names;
  while (tables.step()) names.push_back(tables.text(0));
  if (tables.failed()) return false;
  for (const char* table : db::kErrorTables)
    if (std::find(names.begin(), names.end(), table) == names.end()) return false;
  return true;
}

}  // namespace

bool ReportDatabase::open(const char* path) {
  // A null path would reach SQLite as none at all; the connection refuses
  // an empty one, which SQLite would take as a private temporary database.
  if (path == nullptr || !db_.open(path, db::OpenMode::kReadOnly)) return false;
  // No map of the file: the reports seek all over it (records in sort
  // order, their rows by index), so a map made nearly every page of a large
  // database resident in the process (hundreds of megabytes), where SQLite's
  // own page cache keeps a few megabytes and the operating system's cache
  // holds the file.  Set here, not left to a build's default.
  if (!db_.execute("PRAGMA mmap_size=0;")) {
    db_.close();
    return false;
  }
  if (!hasErrorTables(db_)) {
    db_.close();
    return false;
  }
  return true;
}

Query::Query(db::Connection& db, const std::string& sql)
    : stmt_(db, sql), failed_(!stmt_.ok()) {}

bool Query::step() {
  if (!stmt_.ok()) return false;
  const db::Step result = stmt_.step();
  if (result == db::Step::kError) failed_ = true;
  return result == db::Step::kRow;
}

void Query::bind(long long value) {
  if (stmt_.ok() && !stmt_.bindInt64(1, value)) failed_ = true;
}

std::string shownRecordNumber(long long recnum) {
  // The one value whose successor has no signed 64-bit spelling.
  if (recnum == std::numeric_limits<long long>::max())
    return std::to_string(static_cast<unsigned long long>(recnum) + 1u);
  return std::to_string(recnum + 1);
}

bool isIdentifierValueColumn(const std::string& name) {
  for (int n = 0; n < db::kIdentifierPairs; ++n)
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

RecordOrder readRecordOrder(db::Connection& db) {
  RecordOrder order;
  std::vector<std::string> sortColumns;
  Query sorted(db, "SELECT * from sortedrecidentifiers;");
  if (sorted.step()) {
    order.identifierCount = static_cast<int>(
        std::clamp<long long>(sorted.integer64(0), 0, db::kIdentifierPairs));
    const int sortCount = static_cast<int>(
        std::clamp<long long>(sorted.integer64(1), 0, db::kSortColumns));
    for (int k = 0; k < sortCount; ++k) sortColumns.push_back(sorted.text(2 + k));
  }
  order.recordQuery = "SELECT * FROM errorrecs" + sortClause(sortColumns) + ";";
  order.read = !sorted.failed();
  return order;
}

std::string shownRecordQuery(const RecordOrder& order) {
  std::string columns = "SELECT recnum";
  for (int n = 0; n < order.identifierCount; ++n) {
    const std::string number = std::to_string(n);
    columns += ", id" + number + ", id" + number + "val";
  }
  // The rest of the record query: its table and its sort clause.
  return columns + order.recordQuery.substr(std::string("SELECT *").size());
}

ErrorRecordRange::ErrorRecordRange(db::Connection& db, const ReportOptions& options)
    : ErrorRecordRange(db, options, readRecordOrder(db)) {}

ErrorRecordRange::ErrorRecordRange(db::Connection& db, const ReportOptions& options,
                                   const RecordOrder& order)
    : failures(db, kFailureQuery),
      messages(db, kMessageQuery),
      fields(db, kFieldQuery),
      records(db, shownRecordQuery(order)),
      identifierCount_(order.identifierCount),
      lastErrorRecord_(options.lastErrorRecord),
      haveRecord_(records.step()),
      orderRead_(order.read),
      transaction_(db) {
  while (haveRecord_ && index_ < options.firstErrorRecord) next();
}

bool ErrorRecordRange::finish() {
  const bool ended = transaction_.commit();
  return ended && orderRead_ && !failures.failed() && !messages.failed() &&
         !fields.failed() && !records.failed();
}

}  // namespace quillark
