// The detailed report: its whole bytes, paging, record range, order,
// identifier limit and the rendering of date fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/error_database_fixture.h"
#include "report/report_writers.h"
#include "support/temp_dir.h"

using report_testing::ErrorDatabaseBuilder;
using report_testing::textOptions;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

const std::string kRule(72, '-');

std::string fixedClock() { return report_testing::fixedDate(); }

// The detailed report file written for `db` with `options`.
std::string detailedReport(const std::string& db, ReportOptions options) {
  TempDir out;
  const std::string path = out.file("d.txt");
  // The option is a bare pointer into `path`, so `path` must stay alive until the writer returns.
  // `options` is a copy, which leaves the caller's request unchanged.
  options.reportFileName = path.c_str();
  options.reportSelection = QUILLARK_SELECT_DETAILED;
  // EXPECT and not ASSERT, because a gtest ASSERT can only stand in a function that returns void.
  // The fixed clock makes the page headings the same on each run, so they can be compared byte for
  // byte.
  EXPECT_EQ(quillark::writeReportsWith(db.c_str(), options, fixedClock), 0);
  return readFile(path);
}

// What follows the run information section.
std::string body(const std::string& report) {
  const std::string end = "\f\r\r\n";
  const size_t at = report.find(end);
  EXPECT_NE(at, std::string::npos);
  // Without the marker the whole report comes back, so the caller's comparison fails with the real
  // text in its output instead of slicing from npos.
  return at == std::string::npos ? report : report.substr(at + end.size());
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // Only text closed by "\r\n" becomes a line: "a\r\nb" gives just "a", and an empty text gives no
  // lines. A last line without its line end therefore shows up as a missing line.
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos;
       start = at + 2)
    out.push_back(text.substr(start, at - start));
  return out;
}

// The body split into pages at each form feed, each page as its lines.
std::vector<std::vector<std::string>> pages(const std::string& report) {
  std::vector<std::vector<std::string>> out;
  const std::string text = body(report);
  size_t start = 0;
  // The test is <= so that a text ending in a form feed still gives a last, empty page, and an
  // empty body gives one empty page. For "a\fb", `start` goes 0, 2, 4 and two pages come out. The
  // form feed before the first page is already gone, since body() cuts it off with the marker.
  while (start <= text.size()) {
    size_t next = text.find('\f', start);
    if (next == std::string::npos) next = text.size();
    out.push_back(lines(text.substr(start, next - start)));
    start = next + 1;
  }
  return out;
}

// The "Record #" lines of a report.
std::vector<std::string> recordLines(const std::string& report) {
  std::vector<std::string> out;
  // rfind with position 0 can match only at the start of the line, so a title or message that
  // merely contains the text is not counted.
  for (const std::string& line : lines(report))
    if (line.rfind("Record #", 0) == 0) out.push_back(line);
  return out;
}

TEST(DetailedReportTest, WholeFile) {
  TempDir dir;
  const std::string path = dir.file("e.db");
  {
    // The inner block ends before the report is written, so the builder's own connection is closed
    // by then.
    ErrorDatabaseBuilder db(path);
    db.runItem("Start of run", "X");
    db.sortDefinition(2, 0, {});
    // Record numbers are stored from 0 and printed from 1, so 4 appears as "Record #5" and 9 as
    // "Record #10".
    db.record(4, {{"Employee", "E17"}, {"Name", "O'NEIL"}});
    const int birth = db.failure(4, "Birth check [PE01] [DOB]");
    db.message(birth, "E", "Birth date is not valid");
    db.message(birth, "W", "Check it, \"please\"");
    // Type D1 makes the value print as a date. Month 13 is printed as it stands, since the report
    // lays out the digits without checking them. The field below has the default type A and prints
    // its raw value.
    db.field(birth, "Birth Date", "19991301", "7", "D1");
    db.field(birth, "Sex", "M", "3");
    const int grade = db.failure(4, "Grade [PE02] [ORG]");
    // Titles are set flush right in 32 columns after six blanks. This one has 36 characters and is
    // printed whole, pushing the rest of its line four columns to the right.
    db.field(grade, "A field title longer than thirty-two", "9", "12");
    db.record(9, {{"Employee", "E20"}, {"Name", "SMITH"}});
  }
  ReportOptions options = textOptions(QUILLARK_SELECT_DETAILED);
  options.title = "Personnel";
  options.subtitle = "Audit run";
  const std::string report = detailedReport(path, options);
  const std::string expected =
      "\f\r\r\n"
      "Personnel                     \t page 1        03/04/2026 05:06:07\r\n"
      "Audit run\r\n"
      "\r\n" +
      kRule + "\r\n" +
      "Record #5\r\n"
      "Employee: E17\r\n"
      "Name: O'NEIL\r\n" +
      kRule + "\r\n" +
      "  Edit: Birth check [PE01] [DOB]\r\n"
      "  Error: Birth date is not valid\r\n"
      "  Warning: Check it, \"please\"\r\n"
      "                            Birth Date (7): 'Y:1999 M:13 D:01'\r\n"
      "                                   Sex (3): 'M'\r\n" +
      kRule + "\r\n" +
      "  Edit: Grade [PE02] [ORG]\r\n"
      "      A field title longer than thirty-two (12): '9'\r\n" +
      kRule + "\r\n" +
      "\r\n" +
      kRule + "\r\n" +
      "Record #10\r\n"
      "Employee: E20\r\n"
      "Name: SMITH\r\n" +
      kRule + "\r\n" +
      "\r\n";
  // The label line names the report file by its full path.
  const size_t labelEnd = report.find("d.txt\r\n");
  // ASSERT, because the position is used in the substr below, where npos + 7 would wrap round to a
  // small, valid-looking offset.
  ASSERT_NE(labelEnd, std::string::npos);
  EXPECT_EQ(report.rfind("              Report File - ", 0), 0u) << report;
  // The 7 skips "d.txt\r\n". The folder in front of the name differs from run to run, so the label
  // is checked only by its start and its end.
  EXPECT_EQ(report.substr(labelEnd + 7),
            "             Start of run - X\r\n" + expected);
}

// A database of `count` records (recnum 0 to count - 1), each with one
// failure of one message and one field: eight body lines per record.
std::string recordsDatabase(const TempDir& dir, int count) {
  const std::string path = dir.file("records.db");
  ErrorDatabaseBuilder db(path);
  db.sortDefinition(0, 0, {});
  for (int r = 0; r < count; ++r) {
    db.record(r, {});
    // The eight lines are: rule, record number, rule, edit name, message, field, rule and blank
    // line. No identifier lines are added, because the sort row above declares none.
    const int id = db.failure(r, "E [T] [Q]");
    db.message(id, "E", "m");
    db.field(id, "F", "v", "1");
  }
  return path;
}

TEST(DetailedReportTest, PagesHoldLinesPerPageLinesHeadingIncluded) {
  TempDir dir;
  const std::string db = recordsDatabase(dir, 3);
  // 24 body lines.  The first page counts from 1, so it holds one line fewer
  // than the later ones; a subtitle takes one line of every page.
  struct Case {
    const char* subtitle;
    // With 10 lines a page and "Sub", the heading takes 3 lines, leaving 6 on the first page and 7
    // on later ones: 6 + 7 + 7 + 4 = 24. Without a subtitle the heading takes 2: 7 + 8 + 8 + 1 =
    // 24. An empty subtitle and a null one must behave alike.
    std::vector<size_t> bodyLines;
  } cases[] = {
      {"Sub", {6, 7, 7, 4}},
      {"", {7, 8, 8, 1}},
      {nullptr, {7, 8, 8, 1}},
  };
  for (const Case& c : cases) {
    ReportOptions options = textOptions(QUILLARK_SELECT_DETAILED);
    options.title = "T";
    options.subtitle = c.subtitle;
    options.linesPerPage = 10;
    const auto paged = pages(detailedReport(db, options));
    const bool sub = c.subtitle != nullptr && c.subtitle[0] != '\0';
    const size_t headingLines = sub ? 3 : 2;
    // Both size checks are ASSERTs because the indexing that follows relies on them.
    ASSERT_EQ(paged.size(), c.bodyLines.size());
    for (size_t p = 0; p < paged.size(); ++p) {
      const std::vector<std::string>& page = paged[p];
      ASSERT_EQ(page.size(), headingLines + c.bodyLines[p]) << p;
      EXPECT_EQ(page[0], "T                             \t page " +
                             std::to_string(p + 1) + "        " +
                             report_testing::fixedDate());
      if (sub) {
      EXPECT_EQ(page[1], "Sub");
    }
      // The heading closes with a blank line, at index 2 with a subtitle and at index 1 without.
      EXPECT_EQ(page[headingLines - 1], "");
    }
  }
}

TEST(DetailedReportTest, NoPositivePageLengthGivesEveryBodyLineItsOwnPage) {
  TempDir dir;
  const std::string path = dir.file("e.db");
  {
    ErrorDatabaseBuilder db(path);
    // With no identifiers and no failures the record has four body lines: rule, number, rule and
    // blank line. The break comes before each of them, the first included, so page 1 holds a
    // heading alone and five pages come out.
    db.record(0, {});
  }
  const std::string heading = "                              \t page ";
  const std::string date = "        03/04/2026 05:06:07\r\n\r\n";
  // The last value is the smallest int. It is written as a subtraction because 2147483648 does not
  // fit an int literal.
  for (int linesPerPage : {0, -1, -2147483647 - 1}) {
    ReportOptions options = textOptions(QUILLARK_SELECT_DETAILED);
    options.linesPerPage = linesPerPage;
    EXPECT_EQ(body(detailedReport(path, options)),
              heading + "1" + date +
              "\f" + heading + "2" + date + kRule + "\r\n" +
              "\f" + heading + "3" + date + "Record #1\r\n" +
              "\f" + heading + "4" + date + kRule + "\r\n" +
              "\f" + heading + "5" + date + "\r\n")
        << linesPerPage;
  }
}

// Both limits are inclusive and count from 0, one less than the printed number, so 2 to 2 gives
// "Record #3". A last record of -1 means no upper limit, and a negative first record starts at the
// beginning.
TEST(DetailedReportTest, RecordRange) {
  TempDir dir;
  const std::string db = recordsDatabase(dir, 4);
  struct Case {
    int first;
    int last;
    std::vector<std::string> records;
    // The heading depends on whether the start of the range lies within the four records, not on
    // whether a record is printed. 3 to 1 prints none but still has a heading, while a start of 4
    // is past the end and leaves the body empty.
    bool heading;
  } cases[] = {
      {0, -1, {"Record #1", "Record #2", "Record #3", "Record #4"}, true},
      {2, 2, {"Record #3"}, true},
      {1, 2, {"Record #2", "Record #3"}, true},
      {-5, 0, {"Record #1"}, true},
      {3, 1, {}, true},  // a range that ends before it starts
      {4, -1, {}, false},
      {100, 200, {}, false},
  };
  for (const Case& c : cases) {
    ReportOptions options = textOptions(QUILLARK_SELECT_DETAILED);
    options.firstErrorRecord = c.first;
    options.lastErrorRecord = c.last;
    const std::string report = detailedReport(db, options);
    EXPECT_EQ(recordLines(report), c.records) << c.first << ".." << c.last;
    // The blank after the 1 keeps a later page such as 10 from matching.
    EXPECT_EQ(report.find(" page 1 ") != std::string::npos, c.heading)
        << c.first << ".." << c.last;
    if (!c.heading) {
      EXPECT_EQ(body(report), "");
    }
  }

  // No error records at all: the run information section only.
  TempDir other;
  EXPECT_EQ(body(detailedReport(recordsDatabase(other, 0),
                                textOptions(QUILLARK_SELECT_DETAILED))),
            "");
}

// Identifier values are compared in the order the columns are listed. The K values C, A, B put
// record 2 first, then 3, then 1; the L values 2, 3, 1 give 3, 1, 2. The last case holds names
// that must be ignored: extra SQL, wrong case, a column past id39val and a leading zero. Its count
// of 5 makes sure they are all within the part that is read.
TEST(DetailedReportTest, StoredSortOrderOnlyFromIdentifierValueColumns) {
  TempDir dir;
  struct Case {
    std::vector<std::string> sorted;
    int sortCount;
    std::vector<std::string> order;
  } cases[] = {
      {{"id0val"}, 1, {"Record #2", "Record #3", "Record #1"}},
      {{"id1val", "id0val"}, 2, {"Record #3", "Record #1", "Record #2"}},
      // A sort count beyond the stored names reads empty texts: no effect.
      {{"id1val"}, 5, {"Record #3", "Record #1", "Record #2"}},
      {{"id1val"}, 0, {"Record #1", "Record #2", "Record #3"}},
      {{"recnum DESC", "id0val; DROP TABLE editrun", "ID0VAL", "id40val", "id00val"},
       5,
       {"Record #1", "Record #2", "Record #3"}},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file("sorted.db");
    {
      ErrorDatabaseBuilder db(path);
      db.sortDefinition(2, c.sortCount, c.sorted);
      db.record(0, {{"K", "C"}, {"L", "2"}});
      db.record(1, {{"K", "A"}, {"L", "3"}});
      db.record(2, {{"K", "B"}, {"L", "1"}});
    }
    const std::string report =
        detailedReport(path, textOptions(QUILLARK_SELECT_DETAILED));
    EXPECT_EQ(recordLines(report), c.order) << c.sorted[0];
    // Sorting moves whole records. Within a record the identifiers keep their stored order, even
    // when the second one is the first sort key.
    EXPECT_NE(report.find("K: C\r\nL: 2\r\n"), std::string::npos);
  }
}

TEST(DetailedReportTest, AtMostFortyIdentifiers) {
  TempDir dir;
  const std::string path = dir.file("e.db");
  {
    ErrorDatabaseBuilder db(path);
    // The row claims 41 identifiers, but an errorrecs row has room for 40 pairs, so the output has
    // to stop after the fortieth.
    db.sortDefinition(41, 0, {});
    std::vector<std::pair<std::string, std::string>> ids;
    for (int n = 0; n < 40; ++n)
      ids.push_back({"T" + std::to_string(n), "V" + std::to_string(n)});
    db.record(0, ids);
  }
  std::string expected = kRule + "\r\nRecord #1\r\n";
  for (int n = 0; n < 40; ++n)
    expected += "T" + std::to_string(n) + ": V" + std::to_string(n) + "\r\n";
  expected += kRule + "\r\n\r\n";
  const std::string text = body(detailedReport(path, textOptions(QUILLARK_SELECT_DETAILED)));
  // The page heading is skipped by starting at the first rule. The 44 body lines fit on one page
  // of 60, so no form feed interrupts the expected text.
  EXPECT_EQ(text.substr(text.find(kRule)), expected);
}

TEST(DetailedReportTest, OddRowsStillGiveCompleteBlocks) {
  TempDir dir;
  const std::string path = dir.file("e.db");
  {
    ErrorDatabaseBuilder db(path);
    // No sortedrecidentifiers row: no identifier lines, stored order.
    db.record(2147483647, {{"Hidden", "x"}});
    const int id = db.failure(2147483647, "Odd [O] [Q]");
    db.message(id, "X", "unknown type");
    db.message(id, "e", "lower case type");
    // Raw SQL is needed here, since the builder's methods take strings and so cannot store NULL.
    // The 1 is the id of the failure just added. NULL texts print as empty, and a message type
    // other than a capital E or W leaves the label before the colon empty.
    db.exec("INSERT INTO editerrors VALUES(0, 1, NULL, NULL);");
    db.exec("INSERT INTO editfields VALUES(1, NULL, NULL, '1', 'D1', NULL);");
    db.exec("INSERT INTO editfields VALUES(1, 'Plain', NULL, '1', 'A', '2');");
  }
  const std::string text = body(detailedReport(path, textOptions(QUILLARK_SELECT_DETAILED)));
  EXPECT_EQ(text.substr(text.find(kRule)),
            kRule + "\r\n" + "Record #2147483648\r\n" + kRule + "\r\n" +
                "  Edit: Odd [O] [Q]\r\n"
                "  : unknown type\r\n"
                "  : lower case type\r\n"
                "  : \r\n"
                "                                       (): 'Y:     M:   D:  '\r\n"
                "                                 Plain (2): ''\r\n" +
                kRule + "\r\n\r\n");
}

// The value is cut into 4, 2 and 2 characters, short parts are filled with blanks and anything
// after the eighth is dropped: "20241" gives year 2024, month "1 " and a blank day. A value
// starting with "<BLANK>" is blank throughout, even with digits behind it. Without the closing
// bracket it is ordinary text and is cut up like any other.
TEST(DetailedReportTest, DateFieldRendering) {
  struct Case {
    const char* value;
    const char* shown;
  } cases[] = {
      {"20240315", "Y:2024 M:03 D:15"},
      {"202403151234", "Y:2024 M:03 D:15"},
      {"2024", "Y:2024 M:   D:  "},
      {"20241", "Y:2024 M:1  D:  "},
      {"", "Y:     M:   D:  "},
      {"<BLANK>", "Y:     M:   D:  "},
      {"<BLANK>20240315", "Y:     M:   D:  "},
      {"<BLANK", "Y:<BLA M:NK D:  "},
      {"        ", "Y:     M:   D:  "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quillark::renderDateField(c.value), c.shown) << c.value;
}

}  // namespace
