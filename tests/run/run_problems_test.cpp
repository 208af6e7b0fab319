// What a run met, kept with its results: the runproblems table of the error
// database (each distinct text once, its count, the first record that met
// it) and the bound on the host's message list.
#include <string>
#include <vector>

#include "database/error_schema.h"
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
  ASSERT_EQ(layer.run(request), 0) << ::testing::PrintToString(layer.errorMessages);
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
    if (layer.runStatus.load() == QUILLARK_STATUS_FAILED) {
      EXPECT_EQ(testing_support::readFile(errorDatabasePath()), before) << "call " << n;
      if (layer.errorMessages.back() == "Could not write the error database.: disk I/O error")
        ++writeFailures;
    }
  }
  EXPECT_GE(writeFailures, 20) << "of " << calls << " calls";
}

}  // namespace
