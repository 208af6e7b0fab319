// Runs in processes of their own: two processes starting a run on the same
// host folder, and a host whose folder's path is longer than any fixed
// buffer.  The host program is started through the system's command
// interpreter.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "run/run_fixture.h"

namespace {

using namespace run_test;
namespace fs = std::filesystem;

bool onWindows() { return quillark::platform::pathSeparator() == '\\'; }

std::string hostFolder() {
  const char sep = quillark::platform::pathSeparator();
  return quillark::executableDirectory() + ".." + sep + "run-host" + sep;
}

std::string hostName() {
  return onWindows() ? "quillark_run_host.exe" : "quillark_run_host";
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// Runs the host program at `program` with `arguments` (quoted each) and
// waits for it.
int runHost(const std::string& program, const std::vector<std::string>& arguments) {
  std::string command = inQuotes(program);
  for (const std::string& argument : arguments) command += " " + inQuotes(argument);
  // cmd.exe drops the outer pair of quotes of a command that has several.
  if (onWindows()) command = inQuotes(command);
  return std::system(command.c_str());
}

bool waitFor(const std::string& path) {
  for (int i = 0; i < 60000; ++i) {  // ten minutes: only a hung host gets there
    if (fileExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Copies the host program and the libraries beside it into `folder` (a
// host path, ending in a separator), through the C runtime so that an
// eight-bit name means the same file as it does to the library.
void copyHostTo(const std::string& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(hostFolder())) {
    const std::string name = entry.path().filename().string();
    if (name != hostName() && entry.path().extension() != ".so" &&
        entry.path().extension() != ".dll")
      continue;
    const std::string bytes = testing_support::readFile(hostFolder() + name);
    ASSERT_FALSE(bytes.empty()) << name;
    ASSERT_TRUE(testing_support::writeFile(folder + name, bytes)) << name;
    if (!onWindows()) fs::permissions(folder + name, fs::perms::owner_all);
  }
}

class RunProcessTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    writeData(1000);
  }
  std::vector<std::string> hostArguments(const std::string& name) {
    return {metafile, dataFile, dir.file(name + ".result"), dir.file(name + ".txt")};
  }
  std::string result(const std::string& name) {
    return testing_support::readFile(dir.file(name + ".result"));
  }
};

TEST_F(RunProcessTest, ASecondProcessIsRefusedWhileTheFirstRuns) {
  const std::string folder = hostFolder();
  const std::string host = folder + hostName();
  ASSERT_TRUE(fileExists(host)) << host;
  const std::string gate = dir.file("gate");
  std::vector<std::string> first = hostArguments("first");
  first.push_back(gate);
  std::thread running([&] { runHost(host, first); });
  const bool started = waitFor(gate + ".started");
  if (started) runHost(host, hostArguments("second"));
  testing_support::writeFile(gate + ".go", "go");
  running.join();
  ASSERT_TRUE(started);

  EXPECT_EQ(result("second"), "-1 4\nAnother run is using the error database.\n");
  EXPECT_FALSE(fileExists(dir.file("second.txt")));
  EXPECT_EQ(result("first"), "0 2\n");
  const char sep = quillark::platform::pathSeparator();
  const std::string database =
      folder + sep + "ORVEN Databases" + sep + "errors.db";
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'",
                   database), "1000");
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Configuration'", database),
            "host");
  const std::string report = testing_support::readFile(dir.file("first.txt"));
  EXPECT_NE(report.find("Processed Records"), std::string::npos);
  const std::string log =
      testing_support::readFile(quillark::runLogPath(folder));
  const std::string last = "Finished writing edits report.";
  ASSERT_GE(log.size(), last.size());
  EXPECT_EQ(log.substr(log.size() - last.size()), last);
}

TEST_F(RunProcessTest, ProcessesWithDifferentRunFoldersRunAtOnce) {
  // One program, two run folders: the second run starts and ends while the
  // first waits at its gate.
  const std::string host = hostFolder() + hostName();
  const std::string gate = dir.file("gate");
  const std::string firstFolder = dir.file("first-runs");
  const std::string secondFolder = dir.file("second-runs");
  ASSERT_TRUE(fs::create_directory(firstFolder) && fs::create_directory(secondFolder));
  std::vector<std::string> first = hostArguments("first");
  first.insert(first.end(), {gate, firstFolder});
  std::vector<std::string> second = hostArguments("second");
  second.insert(second.end(), {"-", secondFolder});
  std::thread running([&] { runHost(host, first); });
  const bool started = waitFor(gate + ".started");
  if (started) runHost(host, second);
  const std::string secondWhileFirstRan = result("second");
  testing_support::writeFile(gate + ".go", "go");
  running.join();
  ASSERT_TRUE(started);

  EXPECT_EQ(secondWhileFirstRan, "0 2\n");
  EXPECT_EQ(result("first"), "0 2\n");
  for (const std::string& folder : {firstFolder, secondFolder}) {
    const fs::path database = fs::path(folder) / "ORVEN Databases" / "errors.db";
    EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'",
                     database.string()), "1000") << folder;
    const std::string log = testing_support::readFile((fs::path(folder) / "edits_log.txt").string());
    EXPECT_NE(log.find("Finished writing edits report."), std::string::npos) << folder;
  }
}

TEST_F(RunProcessTest, AHostInAFolderOfALongPathKeepsItsFilesThere) {
  // The command interpreter cannot start a program that deep on Windows.
  if (onWindows()) GTEST_SKIP() << "no program starts from a path this long here";
  // Deeper than 260 characters: the folder is read whole, so the log and
  // the database are made in it and nowhere above it.
  const char sep = quillark::platform::pathSeparator();
  std::string deep = dir.path();
  while (deep.size() < 300) deep += sep + std::string(40, 'd');
  deep += sep;
  ASSERT_TRUE(fs::create_directories(deep));
  copyHostTo(deep);
  runHost(deep + hostName(), hostArguments("deep"));

  const std::string folderLog = testing_support::readFile(quillark::runLogPath(deep));
  EXPECT_NE(folderLog.find("Metafile initialized."), std::string::npos);
  const std::string database = deep + sep + "ORVEN Databases" + sep + "errors.db";
  const std::string outcome = result("deep");
  EXPECT_EQ(outcome, "0 2\n");
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'",
                   database), "1000");
  // Nothing landed in the folders above.
  for (fs::path up = fs::path(deep).parent_path().parent_path();
       up.string().size() > dir.path().size(); up = up.parent_path())
    EXPECT_FALSE(fs::exists(up / "edits_log.txt")) << up.string();
}

TEST_F(RunProcessTest, AHostInAFolderWithAnEightBitNameKeepsItsFilesThere) {
  // The folder's name in the ANSI code page on Windows: the database path
  // reaches SQLite in UTF-8, so the files are made in this folder.
  const char sep = quillark::platform::pathSeparator();
  const std::string folder = dir.file("h\xF4te") + sep;
  ASSERT_TRUE(quillark::platform::createDirectory(folder.substr(0, folder.size() - 1)));
  copyHostTo(folder);
  runHost(folder + hostName(), hostArguments("accented"));
  EXPECT_EQ(result("accented"), "0 2\n");
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'",
                   folder + sep + "ORVEN Databases" + sep + "errors.db"),
            "1000");
  EXPECT_NE(testing_support::readFile(quillark::runLogPath(folder))
                .find("Finished writing edits report."),
            std::string::npos);
}

TEST_F(RunProcessTest, AnEditSetThatDoesNotLoadKeepsMemoryWithinTwiceANormalRun) {
  // Every record fails with the same engine text.  Were each copy kept, a
  // million records would hold a million texts.
  std::string lines;
  lines.reserve(2000000);
  for (int i = 0; i < 1000000; ++i) lines += "X\n";
  ASSERT_TRUE(testing_support::writeFile(dataFile, lines));
  const std::string host = hostFolder() + (onWindows() ? "quillark_memory_host.exe"
                                                       : "quillark_memory_host");
  const std::string normal = dir.file("normal.result"), broken = dir.file("broken.result");
  runHost(host, {metafile, dataFile, normal});
  runHost(host, {metafile, dataFile, broken, "NO_SUCH_SET"});
  std::istringstream normalRun(testing_support::readFile(normal));
  std::istringstream brokenRun(testing_support::readFile(broken));
  int normalResult = 1, brokenResult = 0;
  size_t normalMessages = 1, brokenMessages = 0;
  unsigned long long normalPeak = 0, brokenPeak = 0;
  normalRun >> normalResult >> normalMessages >> normalPeak;
  brokenRun >> brokenResult >> brokenMessages >> brokenPeak;
  EXPECT_EQ(normalResult, 0);
  EXPECT_EQ(normalMessages, 0u);
  EXPECT_EQ(brokenResult, -1);
  // The load failure, the text's first 100 and the closing count.
  EXPECT_EQ(brokenMessages, 102u);
  ASSERT_GT(normalPeak, 0u) << "the system did not say";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers hold freed memory back for their checks (a quarantine of
  // hundreds of megabytes): the peak says nothing about what the run kept.
  constexpr bool kPeakMeansWhatWasKept = false;
#else
  constexpr bool kPeakMeansWhatWasKept = true;
#endif
  if (kPeakMeansWhatWasKept) {
    EXPECT_LE(brokenPeak, 2 * normalPeak)
        << "peak bytes: " << brokenPeak << " against " << normalPeak << " for a normal run";
  }
  const char sep = quillark::platform::pathSeparator();
  EXPECT_EQ(scalar("SELECT occurrences FROM runproblems WHERE problemnum = 2",
                   hostFolder() + sep + "ORVEN Databases" + sep + "errors.db"),
            "1000001");
  std::printf("peak memory: %llu bytes with an edit set that does not load, %llu "
              "for a normal run\n", brokenPeak, normalPeak);
}

}  // namespace
