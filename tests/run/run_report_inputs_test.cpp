// A run never writes a report over one of its own inputs: a report or CSV
// name that is the data file, the metafile, the run log or the error
// database, however it is spelt, is refused like a report that cannot be
// written, and the input keeps its bytes.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "run/run_fixture.h"

namespace {

using namespace run_test;
namespace fs = std::filesystem;

bool onWindows() { return quillark::platform::pathSeparator() == '\\'; }

class RunReportInputsTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    writeData(20);
    // A log from an earlier run, so that the log is an existing file when
    // the spellings below are made.
    ASSERT_EQ(layer.run(request), 0);
  }

  // The inputs' bytes as they are now.
  std::vector<std::string> inputs() const {
    return {testing_support::readFile(dataFile), testing_support::readFile(metafile),
            testing_support::readFile(errorDatabasePath())};
  }

  // A run whose report (text or CSV) is `name`: refused, the report of the
  // other name written.
  void expectRefused(const std::string& name, int format, const std::string& spelling) {
    SCOPED_TRACE(spelling + ": " + name);
    const std::vector<std::string> before = inputs();
    const std::string other = dir.file("summary.txt");
    std::error_code ec;
    fs::remove(other, ec);
    request.reportOptions.reportFormat = format;
    request.reportOptions.reportSelection = QUILLARK_SELECT_BOTH;
    request.reportOptions.reportFileName = name.c_str();
    request.reportOptions.summaryFileName = other.c_str();
    request.reportOptions.linesPerPage = 60;
    EXPECT_EQ(layer.run(request), -1);
    EXPECT_EQ(layer.status(), QUILLARK_STATUS_FINISHED);
    EXPECT_EQ(layer.messages(),
              std::vector<std::string>{"Could not write the edits report."});
    const std::vector<std::string> after = inputs();
    EXPECT_EQ(after[0], before[0]) << "the data file changed";
    EXPECT_EQ(after[1], before[1]) << "the metafile changed";
    // The database is the run's new one (same rows), never a report.
    EXPECT_EQ(after[2].substr(0, 16), std::string("SQLite format 3\0", 16));
    if (format == QUILLARK_REPORT_TEXT) {
      EXPECT_TRUE(fileExists(other));
    }
    // The log is the run's own, whole.
    const std::string text = log();
    EXPECT_EQ(text.rfind("Metafile initialized.", 0), 0u) << text.substr(0, 200);
  }
};

TEST_F(RunReportInputsTest, EveryInputUnderAnySpellingIsRefused) {
  const char sep = quillark::platform::pathSeparator();
  const std::string databaseFolder = errorDatabaseFolder();
  const struct {
    std::string name;
    const char* spelling;
  } cases[] = {
      {dataFile, "the data file"},
      {metafile, "the metafile"},
      {quillark::runLogPath(quillark::executableDirectory()), "the run log"},
      {errorDatabasePath(), "the error database"},
      {dir.path() + sep + "." + sep + "personnel.dat", "a ./ part"},
      {dir.path() + sep + "sub" + sep + ".." + sep + "personnel.meta", "a .. part"},
      {databaseFolder + ".." + sep + "edits_log.txt", "the log through the database folder"},
  };
  ASSERT_TRUE(quillark::platform::createDirectory(dir.file("sub")));
  for (const auto& c : cases) {
    expectRefused(c.name, QUILLARK_REPORT_TEXT, c.spelling);
    expectRefused(c.name, QUILLARK_REPORT_CSV, std::string("CSV: ") + c.spelling);
  }
}

TEST_F(RunReportInputsTest, LinksAndOtherSpellingsOfThisSystemAreRefused) {
  std::vector<std::pair<std::string, std::string>> cases;
  if (onWindows()) {
    // Names without case, and either separator.
    std::string upper = dataFile, slashes = metafile;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    cases = {{upper, "another case"}, {slashes, "forward slashes"}};
  } else {
    const std::string symbolic = dir.file("symbolic.dat"), hard = dir.file("hard.meta");
    fs::create_symlink(dataFile, symbolic);
    fs::create_hard_link(metafile, hard);
    cases = {{symbolic, "a symbolic link"}, {hard, "a hard link"}};
  }
  for (const auto& [name, spelling] : cases) {
    expectRefused(name, QUILLARK_REPORT_TEXT, spelling);
    expectRefused(name, QUILLARK_REPORT_CSV, "CSV: " + spelling);
  }
}

TEST_F(RunReportInputsTest, AnotherFileOfTheSameNameElsewhereIsWritten) {
  // Only the file itself is refused, not its name in another folder.
  ASSERT_TRUE(quillark::platform::createDirectory(dir.file("out")));
  const std::string name = dir.file("out") + quillark::platform::pathSeparator() +
                           "personnel.dat";
  request.reportOptions.reportSelection = QUILLARK_SELECT_DETAILED;
  request.reportOptions.reportFileName = name.c_str();
  request.reportOptions.linesPerPage = 60;
  EXPECT_EQ(layer.run(request), 0) << ::testing::PrintToString(layer.messages());
  EXPECT_NE(testing_support::readFile(name).find("Report File"), std::string::npos);
}

}  // namespace
