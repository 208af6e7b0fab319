#include "run/run_fixture.h"

#include <sqlite3.h>

#include <cstdio>

namespace run_test {

std::vector<Progress> g_progress;
EditsLayer* g_haltLayer = nullptr;
int g_haltAt = -1;
void (*g_onProgress)(int processed) = nullptr;

void recordProgress(int zero, int processed, int total, int errorRecords,
                    int errors, double remaining) {
  EXPECT_EQ(zero, 0);
  g_progress.push_back({processed, total, errorRecords, errors, remaining});
  if (g_haltLayer != nullptr && processed == g_haltAt)
    g_haltLayer->haltRequested = true;
  if (g_onProgress != nullptr) g_onProgress(processed);
}

std::string errorDatabaseFolder() {
  const char sep = quillark::platform::pathSeparator();
  return quillark::executableDirectory() + sep + "ORVEN Databases" + sep;
}

std::string errorDatabasePath() { return errorDatabaseFolder() + "errors.db"; }

std::string scalar(const std::string& sql, const std::string& path) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

bool fileExists(const std::string& path) {
  std::uint64_t size = 0;
  return quillark::platform::fileSize(path.c_str(), &size);
}

}  // namespace run_test
