#include "database/report_database.h"

#include <algorithm>

#include "database/error_schema.h"

namespace quillark {
namespace db {

bool findMissingErrorTable(Connection& db, const char** missing) {
  *missing = nullptr;
  Statement tables(db,
                   "SELECT lower(name) FROM sqlite_master "
                   "WHERE type = 'table' AND rootpage > 0;");
  if (!tables.ok()) return false;
  std::vector<std::string> names;
  Step step;
  while ((step = tables.step()) == Step::kRow) names.push_back(tables.columnText(0));
  if (step == Step::kError) return false;
  for (const char* table : kErrorTables) {
    if (std::find(names.begin(), names.end(), table) == names.end()) {
      *missing = table;
      break;
    }
  }
  return true;
}

bool ReportDatabase::open(const char* path) {
  // A null path would reach SQLite as none at all; the connection refuses
  // an empty one, which SQLite would take as a private temporary database.
  if (path == nullptr || !db_.open(path, OpenMode::kReadOnly)) return false;
  // No map of the file: the reports seek all over it (records in sort
  // order, their rows by index), so a map made nearly every page of a large
  // database resident in the process (hundreds of megabytes), where SQLite's
  // own page cache keeps a few megabytes and the operating system's cache
  // holds the file.  Set here, not left to a build's default.
  if (!db_.execute("PRAGMA mmap_size=0;")) {
    db_.close();
    return false;
  }
  const char* missing = nullptr;
  if (!findMissingErrorTable(db_, &missing) || missing != nullptr) {
    db_.close();
    return false;
  }
  return true;
}

bool isIdentifierValueColumn(const std::string& name) {
  for (int n = 0; n < kIdentifierPairs; ++n)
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

RecordOrder readRecordOrder(Connection& db) {
  RecordOrder order;
  std::vector<std::string> sortColumns;
  Statement sorted(db, "SELECT * from sortedrecidentifiers;");
  const Step step = sorted.ok() ? sorted.step() : Step::kError;
  if (step == Step::kRow) {
    order.identifierCount = static_cast<int>(
        std::clamp<long long>(sorted.columnInt64(0), 0, kIdentifierPairs));
    const int sortCount = static_cast<int>(
        std::clamp<long long>(sorted.columnInt64(1), 0, kSortColumns));
    for (int k = 0; k < sortCount; ++k) sortColumns.push_back(sorted.columnText(2 + k));
  }
  order.recordQuery = "SELECT * FROM errorrecs" + sortClause(sortColumns) + ";";
  order.read = step != Step::kError;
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

}  // namespace db
}  // namespace quillark
