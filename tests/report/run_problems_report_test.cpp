// The run's problems in the text reports: a short section after the run
// information when the database holds runproblems rows, and not a byte of
// difference for a database without the table or with an empty one.  Also
// the readers' record numbers past 32 bits.
#include <gtest/gtest.h>

#include <string>

#include "database/error_schema.h"
#include "report/error_database_fixture.h"
#include "report/report_writers.h"
#include "support/temp_dir.h"

using report_testing::ErrorDatabaseBuilder;
using report_testing::textOptions;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

std::string fixedClock() { return report_testing::fixedDate(); }

struct Reports {
  std::string detailed;
  std::string summary;
  std::string csv;
};

// Both text reports and the CSV export of `db`, named "problems_d.txt",
// "problems_s.txt" and "problems.csv" in the test's folder, so that the
// reports of different databases show the same names.
Reports reportsOf(const std::string& db) {
  ReportOptions options = textOptions(QUILLARK_SELECT_BOTH);
  options.linesPerPage = 20;
  const std::string detailed = "problems_d.txt", summary = "problems_s.txt",
                    csv = "problems.csv";
  options.reportFileName = detailed.c_str();
  options.summaryFileName = summary.c_str();
  EXPECT_EQ(quillark::writeReportsWith(db.c_str(), options, fixedClock), 0) << db;
  options.reportFormat = QUILLARK_REPORT_CSV;
  options.reportFileName = csv.c_str();
  EXPECT_EQ(quillark::writeReportsWith(db.c_str(), options, fixedClock), 0) << db;
  return {readFile(detailed), readFile(summary), readFile(csv)};
}

// A small database of one failing record without the runproblems table,
// which readers accept: the ten statements only.
void fill(ErrorDatabaseBuilder& db) {
  db.runItem("Start of run", "12/25/2026 10:00:00");
  db.runItem("Processed Records", "3");
  db.sortDefinition(1, 0, {});
  db.record(2, {{"Name", "Ann"}});
  const int failure = db.failure(2, "PE10 [PE10] []");
  db.message(failure, "E", "Salary out of range");
  db.field(failure, "Salary", "99", "4");
  db.summary("PE10 [PE10] []", 1, 0, 0, 1, 0);
}

// Where the run information section's lines end in `report`: before its
// form feed.
std::string sectionEnd(const std::string& report) {
  const size_t at = report.find("\f\r\r\n");
  EXPECT_NE(at, std::string::npos) << report;
  return report.substr(0, at);
}

TEST(RunProblemsReportTest, NoTableAnEmptyTableAndAViewKeepEveryByte) {
  TempDir dir;
  const std::string withoutTable = dir.file("without-table.db"), empty = dir.file("empty.db"),
                    view = dir.file("view.db");
  { ErrorDatabaseBuilder db(withoutTable); fill(db); }
  {
    ErrorDatabaseBuilder db(empty);
    fill(db);
    db.exec(quillark::db::kRunProblemsSchema);
  }
  {
    // Not the run's table: a view of that name is no source of problems.
    ErrorDatabaseBuilder db(view);
    fill(db);
    db.exec("CREATE VIEW runproblems AS SELECT 1, 'from a view', 5, NULL;");
  }
  const Reports before = reportsOf(withoutTable);
  ASSERT_NE(before.detailed.find("Salary out of range"), std::string::npos) << before.detailed;
  for (const std::string& db : {empty, view}) {
    const Reports after = reportsOf(db);
    EXPECT_EQ(after.detailed, before.detailed) << db;
    EXPECT_EQ(after.summary, before.summary) << db;
    EXPECT_EQ(after.csv, before.csv) << db;
  }
}

TEST(RunProblemsReportTest, RowsMakeASectionAfterTheRunInformation) {
  TempDir dir;
  const std::string withoutTable = dir.file("without-table.db"), met = dir.file("met.db");
  { ErrorDatabaseBuilder db(withoutTable); fill(db); }
  {
    ErrorDatabaseBuilder db(met);
    fill(db);
    db.exec(quillark::db::kRunProblemsSchema);
    db.exec("INSERT INTO runproblems VALUES(1, 'Unable to load edit set NOPE', 1, NULL);"
            "INSERT INTO runproblems VALUES(2, 'Edit set NOPE is not loaded for layout "
            "PERSONNEL', 4000000000, 0);"
            "INSERT INTO runproblems VALUES(3, 'Could not read data file.', 2, 7);");
  }
  const Reports before = reportsOf(withoutTable);
  const Reports after = reportsOf(met);
  const std::string section =
      "\r\n"
      "             Run Problems - 4000000003 in all, 3 different\r\n"
      "                   1 time - Unable to load edit set NOPE\r\n"
      "         4000000000 times - Edit set NOPE is not loaded for layout PERSONNEL\r\n"
      "                  2 times - Could not read data file.\r\n";
  for (const auto& [was, is] : {std::pair(before.detailed, after.detailed),
                                std::pair(before.summary, after.summary)}) {
    const std::string head = sectionEnd(was);
    // The same report with the section between the run information's lines
    // and its form feed.
    EXPECT_EQ(is, head + section + was.substr(head.size())) << is;
  }
  // The CSV export has no run information, and no section either.
  EXPECT_EQ(after.csv, before.csv);
}

TEST(RunProblemsReportTest, RecordNumbersPastThirtyTwoBitsAreReadWhole) {
  TempDir dir;
  const std::string path = dir.file("wide.db");
  {
    ErrorDatabaseBuilder db(path);
    db.sortDefinition(1, 0, {});
    // Stored by a run of more than 2^31 records (or by another writer): a
    // 32-bit reader would take 4294967298 for 2 and find no failure rows.
    for (const long long recnum : {4294967298LL, 9223372036854775807LL}) {
      db.exec("INSERT INTO errorrecs(recnum, id0, id0val, errcount) VALUES(" +
              std::to_string(recnum) + ", 'Name', 'Ann', 1);");
      db.exec("INSERT INTO editfailures VALUES(" + std::to_string(recnum) + ", " +
              std::to_string(recnum) + ", 'PE10');");
      db.exec("INSERT INTO editerrors VALUES(1, " + std::to_string(recnum) +
              ", 'too wide', 'E');");
    }
  }
  const Reports reports = reportsOf(path);
  for (const char* shown : {"Record #4294967299\r\n", "Record #9223372036854775808\r\n"})
    EXPECT_NE(reports.detailed.find(shown), std::string::npos) << reports.detailed;
  EXPECT_EQ(reports.csv,
            "Record Number,Name,Edit Name,Message Type,Reason for Failure,Field Name,"
            "Field Value\r\n");
  // No field rows: the CSV export writes a line per message and field.
  const std::string detailed = reports.detailed;
  size_t edits = 0;
  for (size_t at = 0; (at = detailed.find("  Edit: PE10\r\n  Error: too wide\r\n", at)) !=
                      std::string::npos;
       ++at)
    ++edits;
  EXPECT_EQ(edits, 2u) << detailed;
}

}  // namespace
