// Every SQLite call and every file open the reports make, made to fail in
// turn: never a success for a report that is not whole, never a change to
// the database, no file left behind for a database that was not read, and
// nothing left open.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/fault_seam.h"
#include "report/error_database_fixture.h"
#include "report/report_writers.h"
#include "support/open_descriptors.h"
#include "support/temp_dir.h"

namespace fault = quillark::fault;
using report_testing::ErrorDatabaseBuilder;
using report_testing::textOptions;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

class ReportFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorDatabaseBuilder db(database);
    db.runItem("Start of run", "10:00");
    db.sortDefinition(1, 1, {"id0val"});
    for (int r = 0; r < 2; ++r) {
      db.record(r, {{"Id", std::to_string(r)}});
      const int id = db.failure(r, "Age check [E1] [AGE]");
      db.message(id, "E", "Too old");
      db.field(id, "Age", "99", "3");
    }
    db.summary("Age check [E1] [AGE]", 2, 0, 0, 2, 0);
  }

  ReportOptions request(bool csv) const {
    ReportOptions options = textOptions(QUILLARK_SELECT_BOTH);
    options.reportFileName = csv ? csvName.c_str() : detailed.c_str();
    options.summaryFileName = summary.c_str();
    if (csv) options.reportFormat = QUILLARK_REPORT_CSV;
    return options;
  }

  int write(bool csv) {
    for (const std::string* name : {&detailed, &summary, &csvName})
      std::remove(name->c_str());
    return quillark::writeReportsWith(database.c_str(), request(csv),
                                      report_testing::fixedDate);
  }

  bool anyReport() const {
    return std::filesystem::exists(detailed) || std::filesystem::exists(summary) ||
           std::filesystem::exists(csvName);
  }

  // Makes each call at `site` of one report request fail in turn.
  void sweep(fault::Site site, bool csv) {
    long calls = 0;
    {
      fault::ScopedFault count(site, 0);
      ASSERT_EQ(write(csv), 0);
      calls = fault::callCount(site);
    }
    ASSERT_GT(calls, 0);
    const std::string before = readFile(database);
    for (long n = 1; n <= calls; ++n) {
      fault::ScopedFault failing(site, n);
      const int descriptors = testing_support::openDescriptors();
      const int result = write(csv);
      EXPECT_EQ(fault::injected(), 1) << n;
      // Every file and connection the writers opened they also closed.
      EXPECT_EQ(testing_support::openDescriptors(), descriptors) << "call " << n;
      EXPECT_NE(result, 0) << "call " << n << " of " << calls;
      if (result == 4) {
        EXPECT_FALSE(anyReport()) << n;
      }
      EXPECT_EQ(readFile(database), before) << n;
    }
    // A fault that stays (a disk gone) from the first call on.
    fault::ScopedFault gone(site, 1, true);
    EXPECT_EQ(write(csv), site == fault::Site::kSqlite ? 4 : csv ? 2 : 3);
  }

  TempDir dir;
  const std::string database = dir.file("e.db");
  const std::string detailed = dir.file("r.txt");
  const std::string summary = dir.file("s.txt");
  const std::string csvName = dir.file("r.csv");
};

TEST_F(ReportFaultTest, SqliteCallsOfTheTextReports) { sweep(fault::Site::kSqlite, false); }
TEST_F(ReportFaultTest, SqliteCallsOfTheCsvExport) { sweep(fault::Site::kSqlite, true); }

TEST_F(ReportFaultTest, FileOpens) {
  sweep(fault::Site::kFileOpen, false);
  sweep(fault::Site::kFileOpen, true);
  // Which file failed shows in the code.
  {
    fault::ScopedFault first(fault::Site::kFileOpen, 1);
    EXPECT_EQ(write(false), 2);
    EXPECT_NE(readFile(summary).find("Totals -"), std::string::npos);
  }
  {
    fault::ScopedFault second(fault::Site::kFileOpen, 2);
    EXPECT_EQ(write(false), 1);
    EXPECT_NE(readFile(detailed).find("Record #2"), std::string::npos);
  }
}

}  // namespace
