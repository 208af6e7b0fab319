// The dispatcher: result codes, the choice between text reports and the CSV
// export, the file names and their two different blank-name rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "report/error_database_fixture.h"
#include "report/report_dispatcher.h"
#include "report/report_writers.h"
#include "support/temp_dir.h"

using quillark::writeReports;
using quillark::writeReportsWith;
using report_testing::ErrorDatabaseBuilder;
using report_testing::textOptions;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

bool exists(const std::string& path) { return std::filesystem::exists(path); }

std::string fixedClock() { return report_testing::fixedDate(); }

// Files created under their default names in the current directory are
// removed before and after each test, so one test cannot pass on another's.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { removeDefaults(); }
  void TearDown() override { removeDefaults(); }
  static void removeDefaults() {
    // The result of remove is ignored, because a name that does not exist is the normal case. "
    // leading.txt" is listed since one test writes a file of that name into the current directory.
    for (const char* name : {"default_report.txt", "default_report_summary.txt",
                             "default_report.csv", " leading.txt"})
      std::remove(name);
  }

  // A database with one run item, one record and one summarised edit.
  std::string database() {
    const std::string path = dir.file("errors.db");
    // The builder closes its connection when this function returns, before a test hands the path
    // to the dispatcher.
    ErrorDatabaseBuilder db(path);
    db.runItem("Start of run", "Mon Mar  2 10:00:00 2026");
    db.record(0, {});
    // failure() returns the id that ties the message to its edit, so the two calls nest.
    db.message(db.failure(0, "Age check [E1] [AGE]"), "E", "Too old");
    db.summary("Age check [E1] [AGE]", 1, 0, 0, 1, 0);
    return path;
  }

  TempDir dir;
};

TEST_F(DispatcherTest, UnknownFormatTouchesNothing) {
  const std::string db = database();
  for (int format : {2, -1, 100}) {
    ReportOptions options = textOptions(QUILLARK_SELECT_BOTH);
    options.reportFormat = format;
    const std::string report = dir.file("r.txt");
    options.reportFileName = report.c_str();
    EXPECT_EQ(writeReports(db.c_str(), options), 8) << format;
    // A missing database still gives 8 and not 4, so the format is judged before the database is
    // opened.
    EXPECT_EQ(writeReports(dir.file("missing.db").c_str(), options), 8);
    EXPECT_FALSE(exists(report));
    // No summary name is set in this request, so a summary written by mistake would land under the
    // default name.
    EXPECT_FALSE(exists("default_report_summary.txt"));
  }
}

TEST_F(DispatcherTest, BothReportsUnderDefaultNames) {
  const std::string db = database();
  // textOptions leaves both names null, which selects the defaults. This call uses the real clock,
  // so the checks below stay with text that holds no report date.
  EXPECT_EQ(writeReports(db.c_str(), textOptions(QUILLARK_SELECT_BOTH)), 0);
  const std::string detailed = readFile("default_report.txt");
  const std::string summary = readFile("default_report_summary.txt");
  EXPECT_EQ(detailed.rfind("              Report File - default_report.txt\r\n"
                           "             Start of run - Mon Mar  2 10:00:00 2026\r\n"
                           "\f\r\r\n",
                           0),
            0u)
      << detailed;
  EXPECT_NE(detailed.find("Record #1\r\n"), std::string::npos);
  EXPECT_EQ(summary.rfind("             Summary File - default_report_summary.txt\r\n",
                          0),
            0u)
      << summary;
  EXPECT_NE(summary.find("Age check [E1] [AGE]"), std::string::npos);
  EXPECT_FALSE(exists("default_report.csv"));
}

// 0 selects the detailed report, 1 the summary and 2 both. Any other selection tried here writes
// nothing and still counts as success.
TEST_F(DispatcherTest, SelectionPicksTheTextReports) {
  const std::string db = database();
  struct Case {
    int selection;
    bool detailed;
    bool summary;
  } cases[] = {{0, true, false}, {1, false, true}, {2, true, true},
               {5, false, false}, {-1, false, false}};
  for (const Case& c : cases) {
    // A new folder for each case, so a file from an earlier selection cannot be mistaken for one
    // written now.
    TempDir out;
    const std::string report = out.file("r.txt");
    const std::string summary = out.file("s.txt");
    ReportOptions options = textOptions(c.selection);
    options.reportFileName = report.c_str();
    options.summaryFileName = summary.c_str();
    EXPECT_EQ(writeReports(db.c_str(), options), 0) << c.selection;
    EXPECT_EQ(exists(report), c.detailed) << c.selection;
    EXPECT_EQ(exists(summary), c.summary) << c.selection;
  }
}

TEST_F(DispatcherTest, DatabaseThatCannotBeOpenedGivesFourAndNoFile) {
  const std::string notADatabase = dir.file("plain.txt");
  // The file has to hold real bytes: SQLite accepts an empty file as an empty database, and it
  // notices foreign content only at the first read, not when opening.
  ASSERT_TRUE(testing_support::writeFile(notADatabase,
                                         std::string(4096, 'x') + "not sqlite"));
  const std::string missing = dir.file("missing.db");
  const std::string report = dir.file("r.txt");
  const std::string summary = dir.file("s.txt");
  // Selection 5 would write no report, yet it must also give 4, so the database is checked
  // whatever was selected.
  for (int selection : {0, 1, 2, 5}) {
    // SQLite takes an empty name as a request for a private temporary database, so that case must
    // end in 4 even though SQLite itself would open something.
    const char* paths[] = {missing.c_str(), notADatabase.c_str(), "", nullptr};
    for (const char* path : paths) {
      ReportOptions options = textOptions(selection);
      options.reportFileName = report.c_str();
      options.summaryFileName = summary.c_str();
      EXPECT_EQ(writeReports(path, options), 4)
          << selection << " " << (path != nullptr ? path : "(null)");
      EXPECT_FALSE(exists(report));
      EXPECT_FALSE(exists(summary));
    }
  }
  // Reading never creates the database.
  EXPECT_FALSE(exists(missing));
}

// The detailed report falls back to its default only for a null, empty or all-blank name. The
// summary does so as soon as the first character is a blank, so " a.txt" is kept by one and
// replaced by the other. Trailing blanks are kept by both, and a tab does not count as blank.
TEST_F(DispatcherTest, BlankNameRulesDifferBetweenTheTwoReports) {
  struct Case {
    const char* name;
    const char* detailed;
    const char* summary;
  } cases[] = {
      {nullptr, "default_report.txt", "default_report_summary.txt"},
      {"", "default_report.txt", "default_report_summary.txt"},
      {"   ", "default_report.txt", "default_report_summary.txt"},
      {" a.txt", " a.txt", "default_report_summary.txt"},
      {"a b.txt", "a b.txt", "a b.txt"},
      {"a.txt ", "a.txt ", "a.txt "},
      {"\t", "\t", "\t"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quillark::detailedReportName(c.name), c.detailed);
    EXPECT_EQ(quillark::summaryReportName(c.name), c.summary);
  }
}

TEST_F(DispatcherTest, BlankNamesReachTheFiles) {
  const std::string db = database();
  ReportOptions options = textOptions(QUILLARK_SELECT_BOTH);
  options.reportFileName = "   ";
  options.summaryFileName = " leading.txt";
  EXPECT_EQ(writeReports(db.c_str(), options), 0);
  EXPECT_TRUE(exists("default_report.txt"));
  EXPECT_TRUE(exists("default_report_summary.txt"));
  EXPECT_FALSE(exists(" leading.txt"));

  // Both defaults exist by now. Without this the checks below could pass, or fail, on files from
  // the first half.
  removeDefaults();
  options.reportFileName = " leading.txt";
  options.summaryFileName = "";
  EXPECT_EQ(writeReports(db.c_str(), options), 0);
  // Two blanks follow the dash: one belongs to the label, the other is the first character of the
  // name.
  EXPECT_EQ(readFile(" leading.txt").rfind("              Report File -  leading.txt\r\n", 0),
            0u);
  EXPECT_TRUE(exists("default_report_summary.txt"));
  EXPECT_FALSE(exists("default_report.txt"));
}

// The result adds 2 for a detailed report that cannot be created and 1 for a summary, so 3 means
// both. A report that was not selected adds nothing.
TEST_F(DispatcherTest, FilesThatCannotBeCreatedAreCounted) {
  const std::string db = database();
  // The folder is never created, so opening a file inside it fails.
  const std::string bad = dir.file("no such folder") + "/r.txt";
  const std::string good = dir.file("good.txt");
  struct Case {
    int selection;
    const std::string* detailed;
    const std::string* summary;
    int result;
  } cases[] = {
      {2, &bad, &good, 2}, {2, &good, &bad, 1}, {2, &bad, &bad, 3},
      {0, &bad, &good, 2}, {1, &good, &bad, 1},
  };
  for (const Case& c : cases) {
    // Removed for each case, so the text read below can only come from this call.
    std::remove(good.c_str());
    ReportOptions options = textOptions(c.selection);
    options.reportFileName = c.detailed->c_str();
    options.summaryFileName = c.summary->c_str();
    EXPECT_EQ(writeReports(db.c_str(), options), c.result) << c.selection;
    // With a single selection the only report asked for is the one that fails, and with 3 both do,
    // so there is no good file to read.
    if (c.result != 3 && c.selection == 2) {
      // The other report is still written in full.
      const std::string text = readFile(good);
      // Result 2 means the detailed report failed, so the good file is the summary with its
      // totals. Otherwise it is the detailed report with its records.
      EXPECT_NE(text.find(c.result == 2 ? "Totals -" : "Record #1"),
                std::string::npos)
          << text;
    }
  }
}

TEST_F(DispatcherTest, StopOnCleanRecordChangesNoReport) {
  const std::string db = database();
  std::string texts[2];
  for (int stop = 0; stop < 2; ++stop) {
    ReportOptions options = textOptions(QUILLARK_SELECT_BOTH);
    options.stopOnCleanRecord = static_cast<QuillarkBool>(stop);
    // The fixed clock matters here: with the real one the two runs could differ in their dates
    // alone. The second run writes over the files of the first, so the texts are read inside the
    // loop.
    ASSERT_EQ(writeReportsWith(db.c_str(), options, fixedClock), 0);
    texts[stop] = readFile("default_report.txt") + readFile("default_report_summary.txt");
  }
  EXPECT_EQ(texts[0], texts[1]);
}

TEST_F(DispatcherTest, CsvFormatWritesOnlyTheCsvFile) {
  const std::string db = database();
  const std::string summary = dir.file("s.txt");
  // The selection has no say in the CSV format, not even an unknown one such as 7.
  for (int selection : {0, 1, 2, 7}) {
    ReportOptions options = textOptions(selection);
    options.reportFormat = QUILLARK_REPORT_CSV;
    options.summaryFileName = summary.c_str();
    EXPECT_EQ(writeReports(db.c_str(), options), 0);
    EXPECT_EQ(readFile("default_report.csv").rfind("Record Number,Edit Name,", 0), 0u);
    EXPECT_FALSE(exists(summary));
    EXPECT_FALSE(exists("default_report.txt"));
    EXPECT_FALSE(exists("default_report_summary.txt"));
    // Removed so that the next selection has to create the file again.
    std::remove("default_report.csv");
  }
}

}  // namespace
