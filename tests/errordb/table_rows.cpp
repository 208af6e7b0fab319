/*
 * Reads SQLite content back as plain type-and-bytes values that tests can compare and print. Both
 * table readers go through one query loop, which steps a statement and copies each cell before the
 * next step. A failure to open the path or prepare the SQL comes back as one row holding an
 * "error" value, so a failed comparison shows the reason.
 */
#include "errordb/table_rows.h"

namespace errordb_test {

std::ostream& operator<<(std::ostream& out, const Value& value) {
  return out << value.type << ":'" << value.bytes << "'";
}

Value integer(long long number) { return Value{"integer", std::to_string(number)}; }

Value text(const std::string& bytes) { return Value{"text", bytes}; }

Db openDb(const std::string& path) {
  sqlite3* db = nullptr;
  // Without the create flag a missing file fails here instead of becoming an empty database.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and that handle must be closed
    // too.
    sqlite3_close(db);
    return Db();
  }
  return Db(db);
}

std::vector<Row> query(sqlite3* db, const std::string& sql) {
  std::vector<Row> rows;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    rows.push_back(Row{Value{"error", sqlite3_errmsg(db)}});
    return rows;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    Row row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      // Indexed by SQLite's type codes, integer 1 to null 5; slot 0 is a filler.
      static const char* const names[] = {"?", "integer", "real", "text", "blob", "null"};
      // Read before the blob call, which may convert the value and leave its type undefined.
      const int type = sqlite3_column_type(stmt, i);
      const char* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
      // Asked after the conversion, so the integer 42 gives 2 bytes.
      const int size = sqlite3_column_bytes(stmt, i);
      row.push_back(Value{names[type], bytes ? std::string(bytes, size) : std::string()});
    }
    rows.push_back(row);
  }
  sqlite3_finalize(stmt);
  return rows;
}

std::vector<Row> tableRows(sqlite3* db, const std::string& table) {
  return query(db, "SELECT * FROM " + table + " ORDER BY rowid;");
}

std::vector<Row> tableRows(const std::string& path, const std::string& table) {
  Db db = openDb(path);
  if (!db) return {Row{Value{"error", "cannot open " + path}}};
  return tableRows(db.get(), table);
}

std::string exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return "";
  std::string text = error ? error : "error";
  sqlite3_free(error);
  return text;
}

}  // namespace errordb_test
