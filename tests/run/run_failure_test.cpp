// Every way a run can fail to do its work, and what it tells: the refused
// arguments, the log and the error database that cannot be made, rows that
// cannot be written, the folder another run holds, a data file that cannot
// be read to its end, reports that cannot be written and engine calls that
// lose data.  Each leaves the previous error database as it was unless the
// run ends with a complete new one.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "database/sqlite_database.h"
#include "layer/run_lock.h"
#include "run/run_fixture.h"
#include "support/one_at_a_time.h"

namespace {

using namespace run_test;
using quillark::fault::ScopedFault;
using quillark::fault::Site;
namespace fault = quillark::fault;
namespace fs = std::filesystem;

// Tells the systems apart by the path separator, for the one test whose outcome depends on whether
// a file held open can be renamed over.
bool onWindows() { return quillark::platform::pathSeparator() == '\\'; }

class RunFailureTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    removeDatabaseFolder();
    writeData(30);
  }
  void TearDown() override {
    RunTest::TearDown();
    removeDatabaseFolder();
    std::error_code ec;
    fs::remove_all(quillark::runLogPath(quillark::executableDirectory()), ec);
  }
  static void removeDatabaseFolder() {
    std::error_code ec;
    fs::remove_all(errorDatabaseFolder(), ec);
  }

  // A complete run whose database says `configuration`.
  void previousRun(const char* configuration) {
    // The name is set back to "config" at the end, so a later run that replaces the database shows
    // up as "config" and one that leaves it alone as the name given here.
    request.configuration = configuration;
    ASSERT_EQ(layer.run(request), 0);
    ASSERT_EQ(configurationOfDatabase(), configuration);
    request.configuration = "config";
  }
  static std::string configurationOfDatabase() {
    // The empty text also comes back when the database cannot be opened, so a match with a named
    // configuration proves that the file is there and readable.
    return scalar("SELECT value FROM editrun WHERE key = 'Configuration'");
  }
  static bool temporaryFileLeft() {
    // SQLite names a rollback journal after its database file with "-journal" added, so the
    // temporary file can leave two names behind.
    return fileExists(errorDatabasePath() + ".new") ||
           fileExists(errorDatabasePath() + ".new-journal");
  }
  // Asks for the detailed report into the test's folder.
  std::string withReport() {
    // The request holds only the pointer from c_str(), so the path lives in a member that outlasts
    // the run.
    report = dir.file("report.txt");
    request.reportOptions.reportSelection = QUILLARK_SELECT_DETAILED;
    request.reportOptions.reportFileName = report.c_str();
    request.reportOptions.linesPerPage = 60;
    return report;
  }
  std::string report;
};

TEST_F(RunFailureTest, RefusedArgumentsTouchNeitherTheLogNorTheEngine) {
  const struct {
    std::function<void(RunRequest*)> change;
    const char* message;
  } cases[] = {
      {[](RunRequest* r) { r->metafilePath = nullptr; }, "Metafile path is NULL."},
      {[](RunRequest* r) { r->layoutTag = nullptr; }, "Layout tag is NULL."},
      {[](RunRequest* r) { r->editSetTagsNull = true; }, "Edit set tag list is NULL."},
      {[](RunRequest* r) { r->editSetTagList = {"PERS_CORE", nullptr}; },
       "Edit set tag is NULL."},
      {[](RunRequest* r) { r->identifierTagsNull = true; },
       "Identifier tag list is NULL."},
      {[](RunRequest* r) { r->sortedIdentifierTagsNull = true; },
       "Sorted identifier tag list is NULL."},
      {[](RunRequest* r) { r->editOptionsNull = true; }, "Edit option list is NULL."},
      // The first refused argument is the one named.
      {[](RunRequest* r) {
         r->layoutTag = nullptr;
         r->editOptionsNull = true;
       },
       "Layout tag is NULL."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(testing_support::writeFile(quillark::runLogPath(quillark::executableDirectory()), "earlier log"));
    RunRequest refused = request;
    c.change(&refused);
    probe.resetFaults();
    EXPECT_EQ(layer.run(refused), -1) << c.message;
    EXPECT_EQ(layer.status(), 4) << c.message;
    EXPECT_EQ(layer.messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(probe.callCount(nullptr), 0) << c.message;
    EXPECT_EQ(log(), "earlier log") << c.message;
    EXPECT_FALSE(fileExists(errorDatabasePath()));
  }

  // A null configuration or metafile name is the empty text.
  request.configuration = nullptr;
  request.metafileName = nullptr;
  EXPECT_EQ(layer.run(request), 0);
  EXPECT_EQ(configurationOfDatabase(), "");
}

TEST_F(RunFailureTest, ARunLogThatCannotBeCreatedIsAProblem) {
  std::error_code ec;
  fs::remove(quillark::runLogPath(quillark::executableDirectory()), ec);
  ASSERT_TRUE(fs::create_directory(quillark::runLogPath(quillark::executableDirectory())));
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(layer.status(), 2);
  EXPECT_EQ(layer.messages(), std::vector<std::string>{"Could not open run log."});
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'"), "30");
}

TEST_F(RunFailureTest, AnErrorDatabaseThatCannotBePreparedEndsTheRun) {
  const std::string folder = errorDatabaseFolder();
  const std::string bare = folder.substr(0, folder.size() - 1);
  const struct {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"the folder is a file",
       [&] { ASSERT_TRUE(testing_support::writeFile(bare, "not a folder")); }},
      {"errors.db is a folder",
       [&] { ASSERT_TRUE(fs::create_directories(errorDatabasePath())); }},
      {"a temporary file that cannot be removed",
       [&] {
         ASSERT_TRUE(fs::create_directories(errorDatabasePath() + ".new"));
         ASSERT_TRUE(testing_support::writeFile(
             errorDatabasePath() + ".new" + quillark::platform::pathSeparator() + "x", "x"));
       }},
  };
  for (const auto& c : cases) {
    removeDatabaseFolder();
    std::error_code ec;
    fs::remove(bare, ec);
    c.arrange();
    withReport();
    probe.resetFaults();
    EXPECT_EQ(layer.run(request), -1) << c.name;
    EXPECT_EQ(layer.status(), 4) << c.name;
    EXPECT_EQ(layer.messages(),
              std::vector<std::string>{"Could not create error database."})
        << c.name;
    const std::string text = log();
    const std::string last = "Could not create error database.\r\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << c.name;
    EXPECT_EQ(text.find("Error database prepared."), std::string::npos) << c.name;
    EXPECT_EQ(probe.callCount("Edit_Exit"), 1) << c.name;
    EXPECT_EQ(probe.callCount("Edit_LoadEditSet"), 0) << c.name;
    EXPECT_EQ(probe.openHandles(), 0);
    EXPECT_FALSE(fileExists(report)) << c.name;
    fs::remove(bare, ec);
  }
}

TEST_F(RunFailureTest, ADatabaseAnotherProgramHoldsOpenIsFoundAtSetUp) {
  previousRun("previous");
  quillark::db::Connection holder;
  ASSERT_TRUE(holder.open(errorDatabasePath(), quillark::db::OpenMode::kReadOnly));
  ASSERT_TRUE(holder.execute("SELECT count(*) FROM editrun;"));
  probe.resetFaults();
  const int result = layer.run(request);
  if (onWindows()) {
    // Windows cannot rename over a file held open: refused before any
    // record runs, the held file untouched.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(layer.status(), 4);
    EXPECT_EQ(layer.messages(),
              std::vector<std::string>{"Could not create error database."});
    EXPECT_EQ(probe.callCount("Edit_RunEdits"), 0);
    EXPECT_EQ(configurationOfDatabase(), "previous");
  } else {
    // Here the reader keeps the file it opened and the name moves on.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(configurationOfDatabase(), "config");
  }
  EXPECT_FALSE(temporaryFileLeft());
}

TEST_F(RunFailureTest, LostRowsEndTheRunFailedAndKeepThePreviousDatabase) {
  previousRun("previous");
  fault::arm(Site::kSqlite, 0);
  ASSERT_EQ(layer.run(request), 0);
  const long calls = fault::callCount(Site::kSqlite);
  previousRun("previous");
  withReport();
  for (bool sticky : {false, true}) {
    int result = 0;
    {
      // A call in the middle of the records: a row.
      ScopedFault armed(Site::kSqlite, calls / 2, sticky);
      result = layer.run(request);
    }
    EXPECT_EQ(result, -1) << sticky;
    EXPECT_EQ(layer.status(), 4) << sticky;
    ASSERT_FALSE(layer.messages().empty());
    const std::string expected = "Could not write the error database.: disk I/O error";
    EXPECT_EQ(layer.messages().back(), expected) << sticky;
    const std::string text = log();
    EXPECT_EQ(text.substr(text.size() - expected.size() - 2), expected + "\r\n");
    EXPECT_EQ(configurationOfDatabase(), "previous") << sticky;
    EXPECT_FALSE(temporaryFileLeft()) << sticky;
    EXPECT_FALSE(fileExists(report)) << sticky;
  }
}

TEST_F(RunFailureTest, AKilledRunsTemporaryFilesDoNotReachTheNextRun) {
  ASSERT_TRUE(fs::create_directories(errorDatabaseFolder()));
  // A journal would be played back into a new file of the same name.
  ASSERT_TRUE(testing_support::writeFile(errorDatabasePath() + ".new", "half a database"));
  ASSERT_TRUE(testing_support::writeFile(errorDatabasePath() + ".new-journal",
                                         std::string(4096, 'j')));
  EXPECT_EQ(layer.run(request), 0) << ::testing::PrintToString(layer.messages());
  EXPECT_EQ(configurationOfDatabase(), "config");
  EXPECT_FALSE(temporaryFileLeft());
}

TEST_F(RunFailureTest, AHotJournalOfTheEarlierDatabaseIsNotPlayedIntoTheNewOne) {
  previousRun("previous");
  const std::string database = errorDatabasePath();
  const std::string journal = database + "-journal";
  // A host killed while writing to errors.db: its journal holds the pages
  // as they were, the file some pages already changed.  The copies are
  // taken while the transaction is open and put back once it is gone.
  std::string killedFile, killedJournal;
  {
    quillark::db::Connection writer;
    ASSERT_TRUE(writer.open(database, quillark::db::OpenMode::kReadWrite));
    ASSERT_TRUE(writer.execute(
        "PRAGMA cache_size = 2; BEGIN;"
        "UPDATE editrun SET value = 'killed'; DELETE FROM editfailures;"
        "CREATE TABLE filler(x);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
        " INSERT INTO filler SELECT randomblob(400) FROM n;"))
        << writer.error();
    killedFile = testing_support::readFile(database);
    killedJournal = testing_support::readFile(journal);
    ASSERT_TRUE(writer.execute("ROLLBACK;")) << writer.error();
  }
  ASSERT_GT(killedJournal.size(), 512u) << "the writer's pages never reached the journal";
  ASSERT_TRUE(testing_support::writeFile(database, killedFile));
  ASSERT_TRUE(testing_support::writeFile(journal, killedJournal));

  // A run of other records, so that the old pages cannot pass for new ones.
  writeData(12, 0.9);
  EXPECT_EQ(layer.run(request), 0) << ::testing::PrintToString(layer.messages());
  EXPECT_FALSE(fileExists(journal));
  // Read as a host would, through a connection that may write: a journal
  // still there would be played back into the new file now.
  quillark::db::Connection host;
  ASSERT_TRUE(host.open(database, quillark::db::OpenMode::kReadWrite));
  quillark::db::Statement check(host, "PRAGMA integrity_check;");
  ASSERT_EQ(check.step(), quillark::db::Step::kRow) << host.error();
  EXPECT_EQ(check.columnText(0), "ok");
  EXPECT_EQ(configurationOfDatabase(), "config");
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'"), "12");
  EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE name = 'filler'"), "0");
}

TEST_F(RunFailureTest, AnotherRunHoldingTheFolderIsRefusedAtOnce) {
  previousRun("previous");
  ASSERT_TRUE(testing_support::writeFile(quillark::runLogPath(quillark::executableDirectory()), "the other run's log"));
  quillark::RunLock other;
  ASSERT_EQ(other.take(quillark::executableDirectory()),
            quillark::platform::LockResult::kLocked);
  probe.resetFaults();
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(layer.status(), 4);
  EXPECT_EQ(layer.messages(),
            std::vector<std::string>{"Another run is using the error database."});
  EXPECT_EQ(probe.callCount(nullptr), 0);
  EXPECT_EQ(log(), "the other run's log");
  EXPECT_EQ(configurationOfDatabase(), "previous");
  other.release();
  EXPECT_EQ(layer.run(request), 0);
}

// The layer and request of the run a progress call starts a second run of.
EditsLayer* g_nestedLayer = nullptr;
const RunRequest* g_nestedRequest = nullptr;
int g_nestedResult = 0;
int g_statusDuringNested = 0;
size_t g_messagesDuringNested = 0;

void startSecondRun(int processed) {
  if (processed != 100) return;
  const size_t before = g_nestedLayer->messages().size();
  g_nestedResult = g_nestedLayer->run(*g_nestedRequest);
  g_statusDuringNested = g_nestedLayer->status();
  g_messagesDuringNested = g_nestedLayer->messages().size() - before;
}

TEST_F(RunFailureTest, ASecondRunWhileOneIsGoingChangesNothing) {
  writeData(300);
  request.progressCallback = recordProgress;
  g_nestedLayer = &layer;
  g_nestedRequest = &request;
  g_onProgress = startSecondRun;
  EXPECT_EQ(layer.run(request), 0);
  EXPECT_EQ(g_nestedResult, -1);
  EXPECT_EQ(g_statusDuringNested, 1);
  EXPECT_EQ(g_messagesDuringNested, 0u);
  EXPECT_EQ(layer.status(), 2);
  EXPECT_EQ(g_progress.back().processed, 300);
}

TEST_F(RunFailureTest, TwoThreadsStartingARunAtOnceRunOneAtATime) {
  writeData(20000);
  int results[2] = {1, 1};
  std::thread first([&] { results[0] = layer.run(request); });
  std::thread second([&] { results[1] = layer.run(request); });
  first.join();
  second.join();
  EXPECT_TRUE(testing_support::ranOneAtATime(results[0], results[1]))
      << results[0] << " " << results[1];
  EXPECT_EQ(layer.status(), 2);
  EXPECT_TRUE(layer.messages().empty());
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'"), "20000");
}

TEST_F(RunFailureTest, ADataFileThatIsAFolderCannotBeOpened) {
  request.dataFileName = dir.path().c_str();
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(layer.status(), 4);
  EXPECT_EQ(layer.messages(), std::vector<std::string>{"Could not open data file."});
  EXPECT_EQ(log(), "Metafile initialized.\r\nCould not open data file.");
}

std::string g_truncatedFile;

void truncateDataFile(int processed) {
  if (processed != 100) return;
  std::error_code ec;
  fs::resize_file(g_truncatedFile, 10, ec);
  // Were the file not cut, the run would reach its end and the test would prove nothing.
  EXPECT_FALSE(ec) << ec.message();
}

TEST_F(RunFailureTest, ADataFileCutShortUnderTheRunIsAProblem) {
  writeData(1000);
  request.progressCallback = recordProgress;
  g_truncatedFile = dataFile;
  g_onProgress = truncateDataFile;
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(layer.status(), 2);
  EXPECT_EQ(layer.messages(), std::vector<std::string>{"Could not read data file."});
  const int processed = g_progress.back().processed;
  EXPECT_LT(processed, 1000);
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'"),
            std::to_string(processed));
  EXPECT_NE(log().find("Could not read data file.\r\n"), std::string::npos);
}

TEST_F(RunFailureTest, AReportThatCannotBeWrittenIsAProblem) {
  report = dir.file("no-such-folder") + quillark::platform::pathSeparator() + "r.txt";
  request.reportOptions.reportSelection = QUILLARK_SELECT_DETAILED;
  request.reportOptions.reportFileName = report.c_str();
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(layer.status(), 2);
  EXPECT_EQ(layer.messages(),
            std::vector<std::string>{"Could not write the edits report."});
  const std::string text = log();
  const std::string tail =
      "Could not write the edits report.\r\nFinished writing edits report.";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // The database is complete, and stays for WriteEditsReport.
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'"), "30");
}

TEST_F(RunFailureTest, EngineCallsThatLoseDataAreProblems) {
  const struct {
    const char* function;
    const char* text;  // null: the engine leaves no text of its own
    std::vector<std::string> messages;
  } cases[] = {
      {"Edit_GetRunEditsSummary", "no summary", {"no summary"}},
      {"Edit_GetEditDetails", "no details", {"no details"}},
      {"Edit_GetRunEditsSummary", nullptr,
       {"Edit_GetRunEditsSummary failed for edit set PERS_CORE."}},
      {"Edit_GetEditDetails", nullptr, {"Edit_GetEditDetails failed on record 0."}},
      {"Edit_RunEdits", nullptr, {"Edit_RunEdits failed on record 0."}},
      {"Edit_GetEngineVersion", nullptr, {"Edit_GetEngineVersion failed."}},
  };
  writeData(1, 1.0);
  for (const auto& c : cases) {
    probe.resetFaults();
    probe.Orven_TestControl(ORVEN_TEST_FAIL_NTH, c.function, 1,
                            c.text != nullptr ? c.text : "");
    if (c.text == nullptr)
      probe.Orven_TestControl(ORVEN_TEST_FAIL_ALL, "Edit_GetEngineErrorsCount", 0, "");
    EXPECT_EQ(layer.run(request), -1) << c.function;
    EXPECT_EQ(layer.status(), 2) << c.function;
    EXPECT_EQ(layer.messages(), c.messages) << c.function;
  }
}

// A record whose Edit_RunEdits fails right after a record with errors: the
// failed call writes no count, and the record must not be counted with the
// errors of the one before it.
TEST_F(RunFailureTest, ARunEditsFailureAfterAFailingRecordCountsNoErrors) {
  request.editSetTagList = {"PERS_CORE"};
  ASSERT_EQ(layer.run(request), 0);
  const std::string failing = scalar("SELECT MIN(recnum) FROM errorrecs");
  ASSERT_NE(failing, "");
  const int k = std::stoi(failing);

  // The failing record alone, then with the next record after it.
  request.progressCallback = recordProgress;
  request.firstRecord = k;
  request.lastRecord = k;
  ASSERT_EQ(layer.run(request), 0);
  ASSERT_FALSE(g_progress.empty());
  const Progress alone = g_progress.back();
  ASSERT_EQ(alone.errorRecords, 1);
  ASSERT_GT(alone.errors, 0);

  g_progress.clear();
  request.lastRecord = k + 1;
  probe.Orven_TestControl(ORVEN_TEST_FAIL_NTH, "Edit_RunEdits", 2, "refused");
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(layer.messages(), std::vector<std::string>{"refused"});
  ASSERT_FALSE(g_progress.empty());
  EXPECT_EQ(g_progress.back().processed, 2);
  EXPECT_EQ(g_progress.back().errorRecords, 1);
  EXPECT_EQ(g_progress.back().errors, alone.errors);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM errorrecs"), "1");
}

void throwAtRecord100(int processed) {
  if (processed == 100) throw std::runtime_error("the host gave up");
}

TEST_F(RunFailureTest, ARunEndedByAnExceptionLeavesThePreviousDatabase) {
  previousRun("previous");
  writeData(300);
  request.progressCallback = recordProgress;
  g_onProgress = throwAtRecord100;
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(layer.status(), 4);
  EXPECT_EQ(layer.messages(), std::vector<std::string>{"the host gave up"});
  EXPECT_EQ(configurationOfDatabase(), "previous");
  EXPECT_FALSE(temporaryFileLeft());
  EXPECT_EQ(probe.openHandles(), 0);
  // Nothing of it is in the way of the next run.
  g_onProgress = nullptr;
  EXPECT_EQ(layer.run(request), 0);
}

// Fills the buffer to its last byte and writes no terminator, so the caller has to end the text
// itself.
int ORVEN_CALL errorFillingItsBuffer(int, int, char* buffer, int size) {
  for (int i = 0; i < size; ++i) buffer[i] = 'e';
  return 0;
}

TEST_F(RunFailureTest, AnEngineTextThatFillsItsBufferEndsInsideIt) {
  writeData(1);
  layer.engine()->functions.Edit_GetEngineErrorByIndex = errorFillingItsBuffer;
  probe.Orven_TestControl(ORVEN_TEST_FAIL_NTH, "Edit_RunEdits", 1, "refused");
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(layer.messages(), std::vector<std::string>{std::string(999, 'e')});
}

}  // namespace
