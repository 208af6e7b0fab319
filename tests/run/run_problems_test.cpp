// What a run met, kept with its results: the runproblems table of the error
// database (each distinct text once, its count, the first record that met
// it) and the bound on the host's message list.
#include <string>
#include <vector>

#include "database/error_schema.h"
#include "database/sqlite_database.h"
#include "report/report_writers.h"
#include "run/run_fixture.h"

namespace {

using namespace run_test;

// The rows of runproblems as "num|text|count|first" lines, NULL as "-".
std::string problemRows() {
  return scalar(
      "SELECT group_concat(line, '\n') FROM (SELECT problemnum || '|' || problem || '|' || "
      "occurrences || '|' || ifnull(firstrecnum, '-') AS line FROM runproblems "
      "ORDER BY problemnum);");
}

TEST_F(RunTest, ARunsDatabaseHasTheTenStatementsThenTheRunProblemsTable) {
  writeData(5);
  ASSERT_EQ(layer.run(request), 0) << ::testing::PrintToString(layer.messages());
  std::string expected;
  for (const std::string& sql : quillark::db::errorDatabaseSchema())
    expected += sql.substr(0, sql.size() - 1) + "\n";
  expected +=
      "CREATE TABLE runproblems( problemnum INTEGER, problem TEXT, occurrences INTEGER, "
      "firstrecnum INTEGER )";
  EXPECT_EQ(scalar("SELECT group_concat(sql, '\n') FROM (SELECT sql FROM sqlite_master "
                   "ORDER BY rowid);"),
            expected);
  // A run without problems leaves the table empty.
  EXPECT_EQ(scalar("SELECT count(*) FROM runproblems;"), "0");
}

TEST_F(RunTest, EveryProblemIsStoredOnceWithItsCountAndFirstRecord) {
  writeData(10);
  const EditOption rejected = {99, 0, 0, 0, 0, 0};
  request.editOptionsList = {rejected, rejected};
  request.editSetTagList = {"PERS_CORE", "NO_SUCH_SET"};
  const struct {
    int first;
    const char* rows;
  } cases[] = {
      // Ten records and the set's summaries, which the engine refuses too:
      // the text was first met on the first record.
      {0,
       "1|Unable to load edit set NO_SUCH_SET|1|-\n"
       "2|A problem occurred in setting edit options.|2|-\n"
       "3|Edit set NO_SUCH_SET is not loaded for layout PERSONNEL|11|0"},
      {6,
       "1|Unable to load edit set NO_SUCH_SET|1|-\n"
       "2|A problem occurred in setting edit options.|2|-\n"
       "3|Edit set NO_SUCH_SET is not loaded for layout PERSONNEL|5|6"},
  };
  for (const auto& c : cases) {
    request.firstRecord = c.first;
    EXPECT_EQ(layer.run(request), -1);
    EXPECT_EQ(problemRows(), c.rows) << "from record " << c.first;
  }
}

TEST_F(RunTest, ATextMetOutsideTheRecordsHasNoFirstRecord) {
  writeData(3);
  probe.Orven_TestControl(ORVEN_TEST_FAIL_NTH, "Edit_GetRunEditsSummary", 1, "no summary");
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(problemRows(), "1|no summary|1|-");
}

TEST_F(RunTest, AProblemRowThatCannotBeWrittenFailsTheRun) {
  writeData(3);
  request.editSetTagList = {"NO_SUCH_SET"};
  namespace fault = quillark::fault;
  fault::arm(fault::Site::kSqlite, 0);
  EXPECT_EQ(layer.run(request), -1);
  const long calls = fault::callCount(fault::Site::kSqlite);
  fault::disarm();
  const std::string before = testing_support::readFile(errorDatabasePath());
  // The problem rows are among the run's writes: whichever SQLite call
  // fails, a failed run leaves the previous database as it was, and every
  // call from the first row to the commit fails the run.
  int writeFailures = 0;
  for (long n = 1; n <= calls; ++n) {
    {
      fault::ScopedFault armed(fault::Site::kSqlite, n);
      EXPECT_EQ(layer.run(request), -1) << "call " << n;
    }
    if (layer.status() == QUILLARK_STATUS_FAILED) {
      EXPECT_EQ(testing_support::readFile(errorDatabasePath()), before) << "call " << n;
      if (layer.messages().back() == "Could not write the error database.: disk I/O error")
        ++writeFailures;
    }
  }
  EXPECT_GE(writeFailures, 20) << "of " << calls << " calls";
}

TEST_F(RunTest, TheMessageListKeepsEachTextAHundredTimesAndSaysWhatItLeftOut) {
  writeData(250);
  request.editSetTagList = {"NO_SUCH_SET"};
  EXPECT_EQ(layer.run(request), -1);
  // 250 records and the set's summaries: 251 times the same text.
  std::vector<std::string> expected = {"Unable to load edit set NO_SUCH_SET"};
  expected.insert(expected.end(), 100,
                  "Edit set NO_SUCH_SET is not loaded for layout PERSONNEL");
  expected.push_back("151 further messages were not kept (each text after its first 100).");
  EXPECT_EQ(layer.messages(), expected);
  // The table counts them all.
  EXPECT_EQ(problemRows(),
            "1|Unable to load edit set NO_SUCH_SET|1|-\n"
            "2|Edit set NO_SUCH_SET is not loaded for layout PERSONNEL|251|0");
  // The next run starts with a list of its own.
  request.editSetTagList = {"PERS_CORE"};
  EXPECT_EQ(layer.run(request), 0);
  EXPECT_TRUE(layer.messages().empty()) << ::testing::PrintToString(layer.messages());
}

std::string fixedDate() { return "12/25/2026 10:00:00"; }

TEST_F(RunTest, ACleanRunsReportsAreThoseOfADatabaseWithoutTheTable) {
  writeData(40);
  ASSERT_EQ(layer.run(request), 0) << ::testing::PrintToString(layer.messages());
  // The same database without the table, which readers accept.
  const std::string withoutTable = dir.file("without-table.db");
  ASSERT_TRUE(testing_support::writeFile(withoutTable, testing_support::readFile(errorDatabasePath())));
  {
    quillark::db::Connection db;
    ASSERT_TRUE(db.open(withoutTable, quillark::db::OpenMode::kReadWrite));
    ASSERT_TRUE(db.execute("DROP TABLE runproblems;")) << db.error();
  }
  const std::string detailed = dir.file("d.txt"), summary = dir.file("s.txt");
  ReportOptions options = request.reportOptions;
  options.reportSelection = QUILLARK_SELECT_BOTH;
  options.reportFileName = detailed.c_str();
  options.summaryFileName = summary.c_str();
  options.linesPerPage = 60;
  std::vector<std::string> reports;
  for (const std::string& database : {errorDatabasePath(), withoutTable}) {
    ASSERT_EQ(quillark::writeReportsWith(database.c_str(), options, fixedDate), 0) << database;
    reports.push_back(testing_support::readFile(detailed));
    reports.push_back(testing_support::readFile(summary));
  }
  ASSERT_NE(reports[0].find("Record #"), std::string::npos) << reports[0];
  EXPECT_EQ(reports[0], reports[2]);
  EXPECT_EQ(reports[1], reports[3]);
  EXPECT_EQ(reports[1].find("Run Problems"), std::string::npos);
}

TEST_F(RunTest, TheReportsOfARunShowWhatItMet) {
  writeData(10);
  request.editSetTagList = {"PERS_CORE", "NO_SUCH_SET"};
  const std::string detailed = dir.file("d.txt"), summary = dir.file("s.txt");
  request.reportOptions.reportSelection = QUILLARK_SELECT_BOTH;
  request.reportOptions.reportFileName = detailed.c_str();
  request.reportOptions.summaryFileName = summary.c_str();
  request.reportOptions.linesPerPage = 60;
  EXPECT_EQ(layer.run(request), -1);
  const std::string section =
      "\r\n"
      "             Run Problems - 12 in all, 2 different\r\n"
      "                   1 time - Unable to load edit set NO_SUCH_SET\r\n"
      "                 11 times - Edit set NO_SUCH_SET is not loaded for layout PERSONNEL\r\n"
      "\f\r\r\n";
  for (const std::string& report :
       {testing_support::readFile(detailed), testing_support::readFile(summary)})
    EXPECT_NE(report.find(section), std::string::npos) << report.substr(0, 2000);
}

}  // namespace
