// Reading an error database back in tests: every row of a table with each
// value's storage class and exact bytes.
#ifndef QUILLARK_TESTS_ERRORDB_TABLE_ROWS_H_
#define QUILLARK_TESTS_ERRORDB_TABLE_ROWS_H_

#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace errordb_test {

// One stored value: its typeof() name and its bytes as text.
struct Value {
  std::string type;  // "integer", "text", "null", "real", "blob"
  std::string bytes;
  bool operator==(const Value& other) const {
    return type == other.type && bytes == other.bytes;
  }
};
std::ostream& operator<<(std::ostream& out, const Value& value);

Value integer(long long number);
Value text(const std::string& bytes);

using Row = std::vector<Value>;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

// Opens `path` (it must exist); null on failure.
Db openDb(const std::string& path);

// Rows of `sql` (a SELECT), every column.
std::vector<Row> query(sqlite3* db, const std::string& sql);
// Every row of `table` in the order written.
std::vector<Row> tableRows(sqlite3* db, const std::string& table);
// Same, reading the file at `path`.
std::vector<Row> tableRows(const std::string& path, const std::string& table);

// Runs `sql` on `db`; its error text, or "" on success.
std::string exec(sqlite3* db, const std::string& sql);

}  // namespace errordb_test

#endif  // QUILLARK_TESTS_ERRORDB_TABLE_ROWS_H_
