#include "run/run_fixture.h"

#include <cstdio>

#include "database/sqlite_database.h"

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
    g_haltLayer->halt();
  if (g_onProgress != nullptr) g_onProgress(processed);
}

std::string errorDatabaseFolder() {
  const char sep = quillark::platform::pathSeparator();
  return quillark::executableDirectory() + sep + "ORVEN Databases" + sep;
}

std::string errorDatabasePath() { return errorDatabaseFolder() + "errors.db"; }

std::string scalar(const std::string& sql, const std::string& path) {
  // Through the library's own module: a host path reaches SQLite as the
  // library hands it over.
  quillark::db::Connection db;
  // Read-only, so a missing database is not created by looking at it.
  if (!db.open(path, quillark::db::OpenMode::kReadOnly)) return std::string();
  quillark::db::Statement query(db, sql);
  return query.step() == quillark::db::Step::kRow ? query.columnText(0) : std::string();
}

bool fileExists(const std::string& path) {
  std::uint64_t size = 0;
  return quillark::platform::fileSize(path.c_str(), &size);
}

}  // namespace run_test
