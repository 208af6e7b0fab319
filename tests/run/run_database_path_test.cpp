// The error database's file calls on paths the ANSI functions cannot reach
// (past 260 characters on Windows), and a read-only errors.db, which is
// kept on every system instead of being replaced.
#include <filesystem>
#include <string>
#include <vector>

#include "database/sqlite_database.h"
#include "errordb/error_store.h"
#include "run/run_fixture.h"

namespace {

using namespace run_test;
namespace fs = std::filesystem;

// A folder deeper than 260 characters inside `base`, made one level at a
// time through the library's own call, and removed again the same way when
// the object goes (the test folder's own removal stops at 260 characters
// on Windows).
class DeepFolder {
 public:
  explicit DeepFolder(const std::string& base) {
    const char sep = quillark::platform::pathSeparator();
    std::string folder = base;
    while (folder.size() < 300) {
      folder += sep + std::string(40, 'd');
      made_.push_back(folder);
      EXPECT_TRUE(quillark::platform::createDirectory(folder)) << folder.size();
    }
    // The run's rule doubles the separator before the database folder.
    folder += std::string(2, sep) + "ORVEN Databases";
    made_.push_back(folder);
    EXPECT_TRUE(quillark::platform::createDirectory(folder));
    path_ = folder + sep;
  }
  ~DeepFolder() {
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder)
      EXPECT_TRUE(quillark::platform::removeDirectory(*folder)) << folder->size();
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;

  // The database folder, ending in a separator.
  const std::string& path() const { return path_; }

 private:
  std::vector<std::string> made_;
  std::string path_;
};

// A complete database at `path` whose editrun says `configuration`.
bool writeDatabase(quillark::ErrorStore& store, const std::string& path,
                   const char* configuration) {
  if (!store.create(path) || !store.begin()) return false;
  store.storeRunItem("Configuration", configuration);
  return store.commit() && !store.failed();
}

TEST_F(RunTest, TheDatabaseFileCallsWorkPastTwoHundredSixtyCharacters) {
  const DeepFolder deep(dir.path());
  const std::string& folder = deep.path();
  ASSERT_GT(folder.size(), 300u);
  std::string finalPath, temporaryPath;
  for (const char* configuration : {"first", "second"}) {
    quillark::ErrorStore store;
    // The check before replacing, and the removal of a stale temporary
    // file (the second time: one left by a killed run).
    ASSERT_TRUE(store.prepare(folder)) << configuration;
    finalPath = store.finalPath();
    temporaryPath = store.temporaryPath();
    ASSERT_TRUE(writeDatabase(store, temporaryPath, configuration)) << store.databaseError();
    // The rename over the previous file.
    ASSERT_TRUE(store.keep()) << configuration;
    EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Configuration'", finalPath),
              configuration);
    EXPECT_FALSE(fileExists(temporaryPath));
    // A killed run's temporary file, for the next round to remove.
    quillark::db::Connection stale;
    ASSERT_TRUE(stale.open(temporaryPath, quillark::db::OpenMode::kCreate));
    ASSERT_TRUE(stale.execute("CREATE TABLE left(behind);"));
  }
  {
    // A run that fails removes its temporary file and keeps errors.db.
    quillark::ErrorStore store;
    ASSERT_TRUE(store.prepare(folder));
    EXPECT_FALSE(fileExists(temporaryPath)) << "the stale file is still there";
    ASSERT_TRUE(writeDatabase(store, temporaryPath, "failed"));
  }
  EXPECT_FALSE(fileExists(temporaryPath));
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Configuration'", finalPath),
            "second");
  EXPECT_TRUE(quillark::platform::removeFile(finalPath));
  EXPECT_FALSE(fileExists(finalPath));
}

TEST_F(RunTest, AReadOnlyErrorDatabaseIsKept) {
  writeData(5);
  request.configuration = "before";
  ASSERT_EQ(layer.run(request), 0);
  const std::string path = errorDatabasePath();
  const std::string before = testing_support::readFile(path);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  request.configuration = "after";
  const int result = layer.run(request);
  const int status = layer.runStatus.load();
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(status, QUILLARK_STATUS_FAILED);
  EXPECT_EQ(layer.errorMessages, std::vector<std::string>{"Could not create error database."});
  EXPECT_EQ(testing_support::readFile(path), before);
  EXPECT_FALSE(fileExists(path + ".new"));
  EXPECT_NE(log().find("Could not create error database.\r\n"), std::string::npos);
  // Writable again, it is replaced as before.
  ASSERT_EQ(layer.run(request), 0);
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Configuration'"), "after");
}

}  // namespace
