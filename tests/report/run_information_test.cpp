// The run information section that opens both text reports.
#include <gtest/gtest.h>

#include <string>

#include "report/error_database_fixture.h"
#include "report/report_queries.h"
#include "report/report_writers.h"
#include "support/temp_dir.h"

using report_testing::ErrorDatabaseBuilder;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// The section as writeRunInformation writes it for the database at `db`.
std::string section(const std::string& db, const std::string& label) {
  TempDir out;
  const std::string path = out.file("section.txt");
  {
    quillark::db::ReportDatabase connection;
    EXPECT_TRUE(connection.open(db.c_str()));
    quillark::TextFile file;
    EXPECT_TRUE(file.open(path));
    quillark::writeRunInformation(file, label, "out.txt", connection.connection());
  }
  return readFile(path);
}

TEST(RunInformationTest, EmptyTableGivesLabelAndTerminator) {
  TempDir dir;
  ErrorDatabaseBuilder db(dir.file("e.db"));
  // Form feed, then a lone CR and the CR LF that the line feed becomes.
  EXPECT_EQ(section(dir.file("e.db"), "Report File"),
            "              Report File - out.txt\r\n\f\r\r\n");
}

TEST(RunInformationTest, RowsInStoredOrderRightAlignedNeverCut) {
  TempDir dir;
  {
    ErrorDatabaseBuilder db(dir.file("e.db"));
    db.runItem("Start of run", "10:00");
    db.runItem("Sort Field", "LastName");
    db.runItem("", "FirstName");
    db.runItem("Legend: ", "left out");
    db.runItem("A key that is longer than 25", "whole");
    db.runItem("Edit Option", "1 2 3 4 5 6");
    db.runItem("Edit Option", "it's 'quoted'");
  }
  EXPECT_EQ(section(dir.file("e.db"), "Summary File"),
            "             Summary File - out.txt\r\n"
            "             Start of run - 10:00\r\n"
            "               Sort Field - LastName\r\n"
            "                          - FirstName\r\n"
            "A key that is longer than 25 - whole\r\n"
            "              Edit Option - 1 2 3 4 5 6\r\n"
            "              Edit Option - it's 'quoted'\r\n"
            "\f\r\r\n");
}

TEST(RunInformationTest, MissingColumnsReadAsNothing) {
  TempDir dir;
  const std::string narrow = dir.file("narrow.db");
  {
    // An editrun of one column: each row shows its key and an empty value.
    ErrorDatabaseBuilder db(narrow);
    db.exec("DROP TABLE editrun;");
    db.exec("CREATE TABLE editrun(key TEXT);"
            "INSERT INTO editrun VALUES('one');"
            "INSERT INTO editrun VALUES(NULL);"
            "INSERT INTO editrun VALUES('two');");
  }
  // A null key fails the query's comparison and is not shown.
  EXPECT_EQ(section(narrow, "Report File"),
            "              Report File - out.txt\r\n"
            "                      one - \r\n"
            "                      two - \r\n"
            "\f\r\r\n");
}

}  // namespace
