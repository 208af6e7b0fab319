// SetRunFolder through the exports: where a run keeps its log, lock and
// error database, the default beside the executable, and the calls it
// refuses.  A run's log tells which folder it went to: a run with a null
// data file leaves exactly two lines, a whole run ends with the closing
// line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/host/quillark_library.h"
#include "personnel_data.h"
#include "platform/platform.h"
#include "support/sample_metafile.h"
#include "support/temp_dir.h"

using quillark_host::QuillarkLibrary;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Compared whole, so it shows more than the folder: a second short run in the same folder must
// leave these two lines again and not append to them. The text ends without a line end.
const char kShortLog[] = "Metafile initialized.\r\nData file name is NULL.";
// Only the end of a log is compared with this, since what a whole run writes before it varies. No
// line end follows it in the log.
const char kLastLine[] = "Finished writing edits report.";

// Keeps the trailing separator: "/opt/t/run" gives "/opt/t/". A path without a separator gives an
// empty string, because npos + 1 wraps to 0, and the log is then looked for in the current folder.
std::string executableFolder() {
  const std::string path = quillark::platform::executablePath();
  return path.substr(0, path.find_last_of("\\/") + 1);
}

// The sizes are compared first because the subtraction is unsigned: for a text shorter than the
// end it would wrap to a huge position, and compare would throw.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the progress callback does, and what it saw.
QuillarkLibrary* g_lib = nullptr;
// The progress callback has no parameter for a caller's own data, so the test hands it the folder,
// and takes its results back, through these globals.
std::string g_otherFolder;
int g_calls = 0;
int g_onRunThread = 0;
int g_onOtherThread = 0;
// Starts at a value the test does not accept, so the 0 expected later proves that the second
// thread really ran and compared the counts.
int g_messagesOnOtherThread = -2;

// Acts on the first progress report alone; later reports only raise the counter. The test must set
// g_lib and g_otherFolder and zero g_calls before the run.
void changeFolderWhileRunning(int, int, int, int, int, double) {
  if (g_calls++ != 0) return;
  g_onRunThread = g_lib->SetRunFolder(g_otherFolder.c_str());
  // Another host thread: refused as well, and the run's messages are not
  // touched from there.
  std::thread other([] {
    // The difference is kept, not the count, because the refused call on the run's own thread has
    // already added a message by now.
    const int before = g_lib->GetErrorMessageCount();
    g_onOtherThread = g_lib->SetRunFolder(nullptr);
    g_messagesOnOtherThread = g_lib->GetErrorMessageCount() - before;
  });
  // The run waits inside the callback until the second thread is done, so both calls surely fall
  // within the run. Destroying a thread that was not joined would end the program.
  other.join();
}

// Gives each test a built metafile, a small data file, an initialised library and an existing
// folder to choose. The folder starts as the default one, beside the executable.
class RunFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lib.loaded());
    ASSERT_TRUE(lib.missing().empty());
    // The builder returns its error as text, so an empty string means success and a failure shows
    // its reason in the test output.
    ASSERT_EQ(testing_support::buildSampleMetafile(metafile), "");
    ASSERT_TRUE(orven_samples::writePersonnelData(data, 300, 0.2, 5));
    ASSERT_EQ(lib.Initialize_API(), 0);
    // SetRunFolder refuses a folder that does not exist, so it has to be there before a test
    // chooses it.
    fs::create_directory(chosen);
  }
  void TearDown() override { lib.Uninitialize_API(); }

  int run(const char* dataFile, QuillarkProgressCallback progress = nullptr) {
    const char* sets[] = {"PERS_CORE", "PERS_AUDIT"};
    const int identifiers[] = {1, 2};
    return lib.RunORVEN("config", dataFile, metafile.c_str(), "meta", "PERSONNEL", sets, 2,
                        identifiers, 2, nullptr, 0, 0, nullptr, 0, 0, 10000000, 0, 0,
                        quillark_host::noReports(), progress);
  }
  // A run that fails at once and leaves the short log.
  int shortRun() { return run(nullptr); }
  std::string logIn(const std::string& folder) {
    return readFile((fs::path(folder) / "edits_log.txt").string());
  }
  std::string databaseIn(const std::string& folder) {
    return (fs::path(folder) / "ORVEN Databases" / "errors.db").string();
  }

  QuillarkLibrary lib;
  // Declared before the three paths below, whose initialisers call it; members are initialised in
  // the order of declaration.
  TempDir dir;
  std::string metafile = dir.file("personnel.meta");
  std::string data = dir.file("personnel.dat");
  std::string chosen = dir.file("runs");
};

TEST_F(RunFolderTest, ARunKeepsItsLogLockAndDatabaseInTheChosenFolder) {
  // Puts a known log beside the executable first. The last check of the test can then tell that
  // the whole run in the chosen folder left it alone.
  ASSERT_EQ(shortRun(), -1);
  ASSERT_EQ(logIn(executableFolder()), kShortLog);

  ASSERT_EQ(lib.SetRunFolder(chosen.c_str()), 0);
  EXPECT_EQ(lib.GetErrorMessageCount(), 0);
  EXPECT_EQ(run(data.c_str()), 0) << ::testing::PrintToString(lib.messages());
  EXPECT_EQ(lib.GetORVENRunStatus(), 2);
  const std::string log = logIn(chosen);
  EXPECT_TRUE(endsWith(log, kLastLine)) << log;
  // The lock file is still there after the run has ended, so its presence does not mean that a run
  // is going.
  EXPECT_TRUE(fs::exists(fs::path(chosen) / "edits_run.lock"));
  // The database is whole: reports can be written from it.
  ReportOptions summary = quillark_host::noReports();
  const std::string summaryFile = dir.file("summary.txt");
  // The options hold a bare pointer into summaryFile, so that string must live unchanged until the
  // report is written.
  summary.summaryFileName = summaryFile.c_str();
  summary.reportSelection = QUILLARK_SELECT_SUMMARY;
  EXPECT_EQ(lib.WriteEditsReport(databaseIn(chosen).c_str(), summary), 0);
  EXPECT_NE(readFile(summaryFile).find("Processed Records"), std::string::npos);
  // Nothing of it went beside the executable.
  EXPECT_EQ(logIn(executableFolder()), kShortLog);
}

TEST_F(RunFolderTest, NullOrEmptyRestoresTheExecutablesFolder) {
  // The cast gives both list elements the same type; with a plain nullptr beside "" the type of
  // the list could not be deduced.
  for (const char* restore : {static_cast<const char*>(nullptr), ""}) {
    ASSERT_EQ(lib.SetRunFolder(chosen.c_str()), 0);
    ASSERT_EQ(run(data.c_str()), 0);
    ASSERT_EQ(lib.SetRunFolder(restore), 0);
    ASSERT_EQ(shortRun(), -1);
    EXPECT_EQ(logIn(executableFolder()), kShortLog);
    // The chosen folder still holds the log of the whole run, so the short run after the restore
    // did not go there.
    EXPECT_TRUE(endsWith(logIn(chosen), kLastLine));
  }
}

TEST_F(RunFolderTest, ARelativeFolderIsTheOneCurrentWhenItWasSet) {
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  // Results are kept and checked only after the old current folder is back. A failing ASSERT here
  // would return at once and leave later tests running inside the temporary folder.
  const int set = lib.SetRunFolder("runs");
  fs::create_directory("runs/elsewhere");
  fs::current_path("runs/elsewhere");
  const int result = shortRun();
  fs::current_path(before);
  ASSERT_EQ(set, 0);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(logIn(chosen), kShortLog);
  EXPECT_FALSE(fs::exists(fs::path(chosen) / "elsewhere" / "edits_log.txt"));
}

TEST_F(RunFolderTest, AFolderThatDoesNotExistIsRefusedAndTheChoiceKept) {
  ASSERT_EQ(lib.SetRunFolder(chosen.c_str()), 0);
  const std::string file = dir.file("a-file");
  ASSERT_TRUE(testing_support::writeFile(file, "x"));
  // Two ways to be refused: a path where nothing exists, and a path that exists but is a file.
  for (const std::string& refused : {dir.file("missing"), file}) {
    EXPECT_EQ(lib.SetRunFolder(refused.c_str()), -1) << refused;
    EXPECT_EQ(lib.messages(),
              std::vector<std::string>{"Run folder is not an existing folder: " + refused});
  }
  ASSERT_EQ(shortRun(), -1);
  EXPECT_EQ(logIn(chosen), kShortLog);
  // The refusal must not create the folder it was asked for.
  EXPECT_FALSE(fs::exists(dir.file("missing")));
}

TEST_F(RunFolderTest, ItCannotChangeWhileARunIsGoing) {
  const std::string other = dir.file("other");
  fs::create_directory(other);
  ASSERT_EQ(lib.SetRunFolder(chosen.c_str()), 0);
  g_lib = &lib;
  g_otherFolder = other;
  g_calls = 0;
  EXPECT_EQ(run(data.c_str(), changeFolderWhileRunning), 0);
  g_lib = nullptr;
  EXPECT_EQ(g_onRunThread, -1);
  EXPECT_EQ(g_onOtherThread, -1);
  EXPECT_EQ(g_messagesOnOtherThread, 0);
  // Exactly one message: the refused call on the run's thread reports itself, the one from the
  // other thread adds nothing.
  EXPECT_EQ(lib.messages(),
            std::vector<std::string>{"The run folder cannot change while a run is going."});
  EXPECT_TRUE(endsWith(logIn(chosen), kLastLine));
  EXPECT_FALSE(fs::exists(fs::path(other) / "edits_log.txt"));
  // Neither refused call changed the folder for the next run.
  ASSERT_EQ(shortRun(), -1);
  EXPECT_EQ(logIn(chosen), kShortLog);
}

TEST_F(RunFolderTest, UninitialiseForgetsTheFolderAndNoLayerRefusesIt) {
  ASSERT_EQ(lib.SetRunFolder(chosen.c_str()), 0);
  ASSERT_EQ(lib.Uninitialize_API(), 0);
  EXPECT_EQ(lib.SetRunFolder(chosen.c_str()), -1);
  ASSERT_EQ(lib.Initialize_API(), 0);
  ASSERT_EQ(shortRun(), -1);
  EXPECT_EQ(logIn(executableFolder()), kShortLog);
  // No run took place in the chosen folder here, so no log at all may exist in it.
  EXPECT_FALSE(fs::exists(fs::path(chosen) / "edits_log.txt"));
}

}  // namespace
