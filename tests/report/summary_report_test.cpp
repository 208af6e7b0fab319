// The edit summary report: the table in byte-wise order, the three lists
// in case-insensitive order, merging, the errors-only filter and totals.
#include <gtest/gtest.h>

#include <string>

#include "report/error_database_fixture.h"
#include "report/report_writers.h"
#include "support/temp_dir.h"

using report_testing::ErrorDatabaseBuilder;
using report_testing::textOptions;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

std::string fixedClock() { return report_testing::fixedDate(); }

// One table line as the report prints it: the name in 80 columns, counts
// in 10.
std::string row(const std::string& name, const std::string& counts) {
  // Pads on the left, so "a" gets 79 spaces. The size check matters because the subtraction is
  // unsigned: an 85-character name would otherwise wrap to a huge count instead of getting no
  // padding.
  return std::string(name.size() < 80 ? 80 - name.size() : 0, ' ') + name +
         " - " + counts + "\r\n";
}

// The two heading lines of the table.
const std::string kHeading =
    row("Edit", "     Error     Error   Warning   Warning     Skips") +
    row("", "   Records  Messages   Records  Messages          ");

// What follows the run information section of the summary report.
std::string summaryBody(const std::string& db, bool errorsOnly = false) {
  TempDir out;
  const std::string path = out.file("s.txt");
  ReportOptions options = textOptions(QUILLARK_SELECT_SUMMARY);
  options.summaryFileName = path.c_str();
  options.errorsOnlySummary = errorsOnly ? 1 : 0;
  EXPECT_EQ(quillark::writeReportsWith(db.c_str(), options, fixedClock), 0);
  const std::string text = readFile(path);
  // The first form feed closes the run information section. Its four bytes are skipped, so the
  // body starts with a list heading or, when no list is printed, with the table.
  const size_t end = text.find("\f\r\r\n");
  EXPECT_NE(end, std::string::npos);
  return text.substr(end + 4);
}

// Without rows the table still has its headings and a line of zero totals, but the three lists
// vanish together with their headings.
TEST(SummaryReportTest, EmptyTable) {
  TempDir dir;
  { ErrorDatabaseBuilder db(dir.file("e.db")); }
  EXPECT_EQ(summaryBody(dir.file("e.db")),
            kHeading +
                row("Totals -", "         0         0         0         0         0") +
                "\r\n\r\n");
}

// An edit with any of the three flags goes to the matching lists and stays out of both table and
// totals. Error records therefore add up to 1 + 2 + 11 = 14, without the 5 of "zeta hidden".
TEST(SummaryReportTest, TableListsAndTotals) {
  TempDir dir;
  {
    ErrorDatabaseBuilder db(dir.file("e.db"));
    // errors, warns, skips, error messages, warning messages, then skipped,
    // suppressed, syntax error.
    db.summary("b", 1, 0, 0, 1, 0);
    // Byte order puts upper case first, so "B", "Twice" and "Zero" all come before "a" and "b" in
    // the table.
    db.summary("B", 2, 1, 0, 3, 1);
    db.summary("a", 0, 0, 4, 0, 0);
    // Rows of one name are summed column by column. The arguments are not in printed order: 1, 2,
    // 3, 4, 5 plus ten times as much prints as 11, 44, 22, 55, 33, with the skips last.
    db.summary("Twice", 1, 2, 3, 4, 5);
    db.summary("Twice", 10, 20, 30, 40, 50);
    db.summary("zeta hidden", 5, 5, 5, 5, 5, 0, 1, 0);
    db.summary("Alpha hidden", 0, 0, 0, 0, 0, 1, 0, 1);
    // All three flags are set, so the name appears in each of the lists.
    db.summary("beta hidden", 0, 0, 0, 0, 0, 1, 1, 1);
    // A second skipped row for the same name must not list it twice.
    db.summary("Alpha hidden", 0, 0, 0, 0, 0, 1, 0, 0);
    db.summary("Zero", 0, 0, 0, 0, 0);
  }
  EXPECT_EQ(summaryBody(dir.file("e.db")),
            "The following edits were silently skipped due to referencing "
            "fields not present in the record layout:\r\n\r\n"
            "Alpha hidden\r\nbeta hidden\r\n\r\n\r\n"
            "The following edits were suppressed:\r\n\r\n"
            "beta hidden\r\nzeta hidden\r\n\r\n\r\n"
            "The following edits did not run due to syntax errors:\r\n\r\n"
            "Alpha hidden\r\nbeta hidden\r\n\r\n\r\n" +
                kHeading +
                row("B", "         2         3         1         1         0") +
                row("Twice", "        11        44        22        55        33") +
                row("Zero", "         0         0         0         0         0") +
                row("a", "         0         0         0         0         4") +
                row("b", "         1         1         0         0         0") +
                row("Totals -", "        14        48        23        56        37") +
                "\r\n\r\n");
}

// The filter looks at error records, warning records and skips; one of them above zero keeps the
// edit. Message counts alone do not, so "Messages only" goes despite its 7 and 3.
TEST(SummaryReportTest, ErrorsOnlyLeavesOutEditsWithoutRecordsOrSkips) {
  TempDir dir;
  {
    ErrorDatabaseBuilder db(dir.file("e.db"));
    db.summary("Messages only", 0, 0, 0, 7, 3);
    db.summary("Zero", 0, 0, 0, 0, 0);
    db.summary("Warned", 0, 1, 0, 0, 1);
    db.summary("Skipping", 0, 0, 2, 0, 0);
    db.summary("Suppressed", 0, 0, 0, 0, 0, 0, 1, 0);
  }
  const std::string kept =
      row("Skipping", "         0         0         0         0         2") +
      row("Warned", "         0         0         1         1         0");
  // The same list is expected with the filter on and off: the filter works on table rows, not on
  // flagged edits.
  const std::string suppressed =
      "The following edits were suppressed:\r\n\r\nSuppressed\r\n\r\n\r\n";
  // Totals cover just the rows shown: leaving out "Messages only" brings error messages from 7 to
  // 0 and warning messages from 4 to 1.
  EXPECT_EQ(summaryBody(dir.file("e.db"), true),
            suppressed + kHeading + kept +
                row("Totals -", "         0         0         1         1         2") +
                "\r\n\r\n");
  EXPECT_EQ(summaryBody(dir.file("e.db"), false),
            suppressed + kHeading +
                row("Messages only", "         0         7         0         3         0") +
                kept +
                row("Zero", "         0         0         0         0         0") +
                row("Totals -", "         0         7         1         4         2") +
                "\r\n\r\n");
}

}  // namespace

namespace {

TEST(SummaryReportTest, LongNamesWholeInTheTableCutInTheLists) {
  TempDir dir;
  const std::string wide(85, 'W');
  // At 503 characters this is four past the 499 that a list entry keeps, so exactly "TAIL" is
  // lost.
  const std::string huge = std::string(499, 'S') + "TAIL";
  {
    ErrorDatabaseBuilder db(dir.file("e.db"));
    db.summary(wide, 1, 0, 0, 1, 0);
    db.summary(huge, 0, 0, 0, 0, 0, 0, 1, 0);
    // Equal once cut: listed once.
    db.summary(std::string(499, 'S') + "OTHER", 0, 0, 0, 0, 0, 0, 1, 0);
  }
  const std::string text = summaryBody(dir.file("e.db"));
  // The blank lines on both sides are part of the search: a second entry in the list would
  // separate the name from one of them and the match would fail.
  EXPECT_NE(text.find("\r\n\r\n" + std::string(499, 'S') + "\r\n\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("TAIL"), std::string::npos);
  // The name follows the line break directly, which shows that 85 characters are neither padded
  // nor cut in the 80-column field.
  EXPECT_NE(text.find("\r\n" + wide + " -          1         1"), std::string::npos);
}

}  // namespace

namespace {

TEST(SummaryReportTest, SumsBeyondThe32BitRangeArePrintedWhole) {
  TempDir dir;
  {
    ErrorDatabaseBuilder db(dir.file("e.db"));
    // Each row holds the largest signed 32-bit value. Their sum, 4294967294, would turn into -2 in
    // a signed 32-bit counter.
    db.summary("Big", 2147483647, 0, 0, 1, 0);
    db.summary("Big", 2147483647, 0, 0, 1, 0);
    // These 2 bring the total to 4294967296, exactly 2^32, which even an unsigned 32-bit sum would
    // print as 0. With ten digits it still fills its column exactly.
    db.summary("Other", 2, 0, 0, 0, 0);
  }
  EXPECT_EQ(summaryBody(dir.file("e.db")),
            kHeading +
                row("Big", "4294967294         2         0         0         0") +
                row("Other", "         2         0         0         0         0") +
                row("Totals -", "4294967296         2         0         0         0") +
                "\r\n\r\n");
}

}  // namespace
