// The host-side reports on both targets: the JSON and HTML escaping byte for
// byte, the split of an edit's display text, and the JSON Lines and HTML
// written from a small error database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/reports/failure_reader.h"
#include "cli/reports/html_report.h"
#include "cli/reports/json_text.h"
#include "cli/reports/jsonl_report.h"
#include "cli/reports/text_encoding.h"
#include "support/error_database.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

using testing_support::TempDir;

namespace {

TEST(JsonTextTest, WellFormedUtf8IsCopiedAndEveryOtherByteEscaped) {
  // Some inputs are written as adjacent literals because a hex escape takes in every hex digit
  // that follows: without the split, the b after \xa8 would become part of the escape. The bytes
  // are built from plain literals, so a case with a zero byte would end at that byte.
  const struct {
    std::string bytes;
    const char* json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\n\r\t\x01\x1f\x7f", "\"\\n\\r\\t\\u0001\\u001f\\u007f\""},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      // Line ends that readers of lines would split on.
      {"a\xe2\x80\xa8" "b\xe2\x80\xa9" "c\xc2\x85", "\"a\\u2028b\\u2029c\\u0085\""},
      // Latin-1, a stray continuation byte, a cut-off sequence at the end.
      {"M\xfcller \x80\xe2\x82", "\"M\\udcfcller \\udc80\\udce2\\udc82\""},
      // Overlong forms, a surrogate, beyond U+10FFFF, bytes never in UTF-8.
      {"\xc0\x80\xe0\x80\xaf", "\"\\udcc0\\udc80\\udce0\\udc80\\udcaf\""},
      {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
      {"\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
      {"\xf5\xff", "\"\\udcf5\\udcff\""},
      {"<script>&", "\"<script>&\""},
  };
  for (const auto& c : cases) {
    std::string out;
    // The function appends to what the string already holds and adds the surrounding quotes
    // itself, so each case starts with an empty string.
    quillark_cli::appendJsonString(&out, c.bytes);
    EXPECT_EQ(c.json, out) << c.bytes;
  }
  std::string html;
  // The third argument also escapes <, > and &, for JSON that is placed inside an HTML page. There
  // a raw </script> would end the element that holds the data. The slash needs no escape once the
  // < before it is gone.
  quillark_cli::appendJsonString(&html, "</script><!-- & x", true);
  EXPECT_EQ("\"\\u003c/script\\u003e\\u003c!-- \\u0026 x\"", html);
}

TEST(JsonTextTest, HtmlTextEscapesMarkupAndReplacesWhatIsNoCharacter) {
  std::string out;
  // The control character 0x01 and the stray byte 0xff each become one U+FFFD, the bytes EF BF BD,
  // while the well-formed é passes through. Unlike the JSON form, this does not preserve which
  // byte stood there.
  quillark_cli::appendHtmlText(&out, "<a href=\"x\">O'NEIL & co</a>\x01\xff\xc3\xa9");
  EXPECT_EQ("&lt;a href=&quot;x&quot;&gt;O&#39;NEIL &amp; co&lt;/a&gt;"
            "\xef\xbf\xbd\xef\xbf\xbd\xc3\xa9",
            out);
}

TEST(TextEncodingTest, EachEncodingMapsWhatItCanAndKeepsTheRest) {
  using quillark_cli::TextEncoding;
  // The last four bytes tell the encodings apart. Windows-1252 has the euro sign at 0x80, nothing
  // at 0x81 and Ÿ at 0x9f, while Latin-1 has control characters at all three. Both have the
  // no-break space at 0xa0.
  const std::string latin = "M\xfcller \x80\x81\x9f\xa0";
  const std::string utf8 = "M\xc3\xbcller";
  // Automatic mode takes a text that is valid UTF-8 as it is and otherwise reads the whole text as
  // Windows-1252. Forcing Windows-1252 on UTF-8 input encodes it twice, so ü turns into the two
  // characters Ã and ¼. With UTF-8 forced, invalid bytes are handed on unchanged for the escaping
  // step to deal with.
  const struct {
    TextEncoding encoding;
    std::string in, out;
  } cases[] = {
      {TextEncoding::kAuto, utf8, utf8},
      {TextEncoding::kAuto, latin, "M\xc3\xbcller \xe2\x82\xac\x81\xc5\xb8\xc2\xa0"},
      {TextEncoding::kWindows1252, utf8, "M\xc3\x83\xc2\xbcller"},
      {TextEncoding::kWindows1252, latin, "M\xc3\xbcller \xe2\x82\xac\x81\xc5\xb8\xc2\xa0"},
      {TextEncoding::kLatin1, latin, "M\xc3\xbcller \xc2\x80\xc2\x81\xc2\x9f\xc2\xa0"},
      {TextEncoding::kUtf8, latin, latin},
      {TextEncoding::kAuto, "plain", "plain"},
  };
  for (const auto& c : cases) {
    quillark_cli::TextDecoder decoder(c.encoding);
    EXPECT_EQ(c.out, decoder.decode(c.in)) << c.in;
  }
  // One decoder serves several texts here because it remembers what it has met: the description
  // from used() covers all texts so far, and the first one that is not UTF-8 extends it.
  quillark_cli::TextDecoder automatic;
  automatic.decode(utf8);
  EXPECT_EQ("utf-8", automatic.used());
  automatic.decode(latin);
  EXPECT_EQ("utf-8, other texts windows-1252", automatic.used());
  // A byte left unmapped is escaped as the byte it is, never joined with
  // its neighbours into a character.
  std::string json;
  quillark_cli::appendJsonString(&json, automatic.decode("\x81\x8d\x8f\x90\x9d"));
  EXPECT_EQ("\"\\udc81\\udc8d\\udc8f\\udc90\\udc9d\"", json);
  TextEncoding e;
  // Names are accepted in capitals or small letters, UTF-8 with or without its hyphen, and
  // Windows-1252 also as cp1252.
  for (const char* name : {"UTF-8", "utf8", "Windows-1252", "cp1252", "latin-1", "ISO-8859-1", "auto"})
    EXPECT_TRUE(quillark_cli::parseTextEncoding(name, &e)) << name;
  EXPECT_FALSE(quillark_cli::parseTextEncoding("ebcdic", &e));
}

TEST(HtmlReportTest, CountsAreGroupedByThousands) {
  // 999 and 1000 lie on either side of the first separator. The last value is the smallest long
  // long, written as a subtraction because its magnitude does not fit the type as a literal. For
  // the same reason, the grouping cannot simply negate a negative number in that type.
  const struct {
    long long value;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"},
               {-1000, "-1,000"}, {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"}};
  for (const auto& c : cases) EXPECT_EQ(c.text, quillark_cli::groupedNumber(c.value));
}

TEST(FailureReaderTest, DisplayTextSplitsAtItsLastTwoBracketedParts) {
  // Splitting needs two bracketed parts at the end: "One [PE03]" has one, so the whole text stays
  // the name and both other parts are empty. Earlier brackets belong to the name, and an empty
  // last pair still counts, which makes G1 the tag and leaves the qualifier empty.
  const struct {
    const char* display;
    const char* name;
    const char* tag;
    const char* qualifier;
  } cases[] = {
      {"Sex code [PE03] [DEMOG]", "Sex code", "PE03", "DEMOG"},
      {"Grade [low] [high] [G1] []", "Grade [low] [high]", "G1", ""},
      {" [] []", "", "", ""},
      {"No brackets", "No brackets", "", ""},
      {"One [PE03]", "One [PE03]", "", ""},
  };
  for (const auto& c : cases) {
    const quillark_cli::EditName e = quillark_cli::splitDisplayName(c.display);
    EXPECT_EQ(c.name, e.name) << c.display;
    EXPECT_EQ(c.tag, e.tag) << c.display;
    EXPECT_EQ(c.qualifier, e.qualifier) << c.display;
  }
}

// Two error records in stored order (no sort columns): the second with two
// failed edits, one of them without fields.
std::string smallDatabase(const TempDir& dir) {
  const std::string path = dir.file("small.db");
  EXPECT_TRUE(testing_support::createErrorDatabase(path));
  sqlite3* db = nullptr;
  EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
  std::string ids;
  for (int n = 1; n < 40; ++n) ids += ", '', ''";
  const std::string sql =
      "INSERT INTO sortedrecidentifiers VALUES (1, 0, '', '', '', '', '');"
      "INSERT INTO errorrecs VALUES (6, 'Id', '007'" + ids + ", 1);"
      "INSERT INTO errorrecs VALUES (2, 'Id', 'x\"<y>'" + ids + ", 2);"
      "INSERT INTO editfailures VALUES (1, 6, 'Sex code [PE03] [DEMOG]');"
      "INSERT INTO editerrors VALUES (0, 1, 'Sex must be M or F', 'E');"
      "INSERT INTO editerrors VALUES (0, 1, 'Use U', 'M');"
      "INSERT INTO editfields VALUES (1, 'Sex', 'X', '42', 'A', '4');"
      "INSERT INTO editfailures VALUES (2, 2, 'Odd <script>alert(1)</script> [PE99] [Q]');"
      "INSERT INTO editerrors VALUES (0, 2, '</script><b>bold</b>', 'W');"
      "INSERT INTO editfailures VALUES (3, 2, 'Sex code [PE03] [DEMOG]');"
      "INSERT INTO editsummaries VALUES ('Sex code [PE03] [DEMOG]', 2, 0, 0, 2, 0, 0, 0, 0);"
      "INSERT INTO editrun VALUES ('Start of run', '12/24/2026 01:00:00');";
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
  sqlite3_close(db);
  return path;
}

ReportOptions allRecords() {
  // A last record of -1 means up to the end, so with the remaining options at their defaults the
  // range takes in every record.
  ReportOptions options = {};
  options.lastErrorRecord = -1;
  return options;
}

TEST(HostReportTest, JsonLinesOfASmallDatabaseByteForByte) {
  TempDir dir;
  const std::string out = dir.file("small.jsonl");
  std::string error;
  ASSERT_TRUE(quillark_cli::writeJsonLines(smallDatabase(dir), allRecords(), out, &error))
      << error;
  // The comparison fixes the order of keys and records as well as the values. Record 7 comes
  // before 3, so the output does not sort by record number. The 39 empty identifier pairs are left
  // out, and the field's stored texts '42' and '4' come out as the numbers column and number.
  // Markup such as <script> stays unescaped, since this output is not HTML.
  EXPECT_EQ(
      "{\"kind\":\"failure\",\"record\":7,\"identifiers\":{\"Id\":\"007\"},\"edit\":{\"tag\":"
      "\"PE03\",\"name\":\"Sex code\",\"qualifier\":\"DEMOG\"},\"messages\":[{\"type\":\"E\","
      "\"text\":\"Sex must be M or F\"},{\"type\":\"M\",\"text\":\"Use U\"}],\"fields\":[{"
      "\"title\":\"Sex\",\"value\":\"X\",\"type\":\"A\",\"number\":4,\"column\":42}]}\n"
      "{\"kind\":\"failure\",\"record\":3,\"identifiers\":{\"Id\":\"x\\\"<y>\"},\"edit\":{"
      "\"tag\":\"PE99\",\"name\":\"Odd <script>alert(1)</script>\",\"qualifier\":\"Q\"},"
      "\"messages\":[{\"type\":\"W\",\"text\":\"</script><b>bold</b>\"}],\"fields\":[]}\n"
      "{\"kind\":\"failure\",\"record\":3,\"identifiers\":{\"Id\":\"x\\\"<y>\"},\"edit\":{"
      "\"tag\":\"PE03\",\"name\":\"Sex code\",\"qualifier\":\"DEMOG\"},\"messages\":[],"
      "\"fields\":[]}\n"
      "{\"kind\":\"summary\",\"run\":[[\"Start of run\",\"12/24/2026 01:00:00\"]],\"records\":2,"
      "\"failures\":3,\"messages\":{\"E\":1,\"M\":1,\"W\":1},\"edits\":[{\"edit\":{\"tag\":"
      "\"PE03\",\"name\":\"Sex code\",\"qualifier\":\"DEMOG\"},\"error_records\":2,"
      "\"error_messages\":2,\"warning_records\":0,\"warning_messages\":0,\"skips\":0,"
      "\"skipped\":false,\"suppressed\":false,\"syntax_error\":false}],\"encoding\":"
      "\"utf-8\"}\n",
      testing_support::readFile(out));
}

TEST(HostReportTest, HtmlPageCarriesDatabaseTextsOnlyEscaped) {
  TempDir dir;
  const std::string out = dir.file("small.html");
  ReportOptions options = allRecords();
  options.title = "Title <i>x</i>";
  std::string error;
  ASSERT_TRUE(quillark_cli::writeHtmlReport(smallDatabase(dir), options, out, &error)) << error;
  const std::string page = testing_support::readFile(out);
  EXPECT_EQ(0u, page.find("<!DOCTYPE html>\n"));
  EXPECT_NE(std::string::npos, page.find("<h1>Title &lt;i&gt;x&lt;/i&gt;</h1>"));
  EXPECT_EQ(std::string::npos, page.find("<script>alert"));
  EXPECT_EQ(std::string::npos, page.find("<b>bold"));
  EXPECT_NE(std::string::npos, page.find("\\u003c/script\\u003e\\u003cb\\u003ebold"));
  EXPECT_NE(std::string::npos, page.find("Odd &lt;script&gt;alert(1)&lt;/script&gt; [PE99] [Q]"));
  // The one edit's bar names its two records; the summary links to it.
  EXPECT_NE(std::string::npos, page.find("<li title=\"Sex code [PE03] [DEMOG]: 2\">"));
  EXPECT_NE(std::string::npos,
            page.find("class=\"edit-link\" data-edit=\"0\">Sex code [PE03] [DEMOG]</a>"));
  // Exactly one chunk holds both records, in report order.
  EXPECT_NE(std::string::npos, page.find("id=\"qk-chunk-0\">[[7,[\"007\"],"));
  // A second chunk would mean that the two records had been divided, so its absence completes the
  // check above.
  EXPECT_EQ(std::string::npos, page.find("qk-chunk-1"));
}

TEST(HostReportTest, UnreadableDatabaseAndUnwritableFileAreNamed) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(quillark_cli::writeJsonLines(dir.file("none.db"), allRecords(),
                                            dir.file("x.jsonl"), &error));
  EXPECT_NE(std::string::npos, error.find(dir.file("none.db")));
  const std::string database = smallDatabase(dir);
  // The second path names the same file in a different spelling. A comparison of path texts alone
  // would miss it and let the report replace the database.
  for (const std::string& same : {database, dir.path() + "/./small.db"}) {
    EXPECT_FALSE(quillark_cli::writeJsonLines(database, allRecords(), same, &error));
    // The message repeats the path as the caller spelled it. The string still holds the text of
    // the earlier failure, so equality also shows that a new error replaces the old one.
    EXPECT_EQ("the report " + same + " would be written over the error database", error);
  }
  EXPECT_FALSE(quillark_cli::writeHtmlReport(database, allRecords(), database, &error));
  // The SQLite header is still in the file, which shows that the refusal comes before the output
  // is opened for writing, as opening it would have emptied the database.
  EXPECT_NE(std::string::npos, testing_support::readFile(database).find("SQLite format 3"));
  const std::string target = dir.file("no-folder") + "/x.html";
  EXPECT_FALSE(quillark_cli::writeHtmlReport(smallDatabase(dir), allRecords(), target, &error));
  // What follows the colon is the reason, whose wording depends on the system, so only the
  // beginning is compared.
  EXPECT_EQ(0u, error.find("cannot create " + target + ": "));
}

// Returning void allows the ASSERT on opening, but a failure there leaves just this function and
// not the calling test. SQLite creates a file that does not exist, which a later test uses to make
// a new database. The connection is closed before returning, so it holds no lock while a report is
// written.
void execute(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
  char* message = nullptr;
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message))
      << (message != nullptr ? message : "") << "\n" << sql;
  sqlite3_free(message);
  sqlite3_close(db);
}

std::string jsonLines(const std::string& database, const ReportOptions& options) {
  // The output lies beside the database under a fixed name, so a later call for the same database
  // overwrites it. The text is read back at once, and callers compare the returned strings.
  const std::string out = database + ".jsonl";
  std::string error;
  EXPECT_TRUE(quillark_cli::writeJsonLines(database, options, out, &error)) << error;
  return testing_support::readFile(out);
}

// The lines of `text` that start with `prefix`.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // compare shortens its range at the end of the text, so a last line shorter than the prefix
    // simply does not match. The prefix should contain no line feed, or it could match across two
    // lines.
    if (text.compare(at, prefix.size(), prefix) == 0) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(HostReportTest, RecordsWithoutIdentifierRowFollowByNumberIn64Bits) {
  TempDir dir;
  const std::string database = smallDatabase(dir);
  // Failed edits of records that have no errorrecs row (only warnings),
  // one past 2^32, and a record number past 2^31 with its row.
  std::string ids;
  for (int n = 1; n < 40; ++n) ids += ", '', ''";
  // Both large numbers would change if cut to 32 bits: 3000000000 would turn negative, and
  // 5000000000 would become 705032704. Record 5000000000 is inserted before record 4, so the order
  // expected below cannot come from the order of insertion.
  execute(database,
          "INSERT INTO errorrecs VALUES (3000000000, 'Id', 'big'" + ids + ", 1);"
          "INSERT INTO editfailures VALUES (4, 3000000000, 'Sex code [PE03] [DEMOG]');"
          "INSERT INTO editfailures VALUES (5, 5000000000, 'Warn only [PE10] [W]');"
          "INSERT INTO editerrors VALUES (0, 5, 'Check the state', 'W');"
          "INSERT INTO editfailures VALUES (6, 4, 'Warn only [PE10] [W]');"
          "INSERT INTO editfailures VALUES (7, 4, 'Warn also [PE11] [W]');");
  const std::string export_ = jsonLines(database, allRecords());
  std::vector<std::string> records;
  for (const std::string& line : linesStarting(export_, "{\"kind\":\"failure\""))
    records.push_back(line.substr(0, line.find(",\"edit\"")));
  // Records with an identifier row come first in stored order, then those without one by rising
  // number, with null for their identifiers. Record 5 appears twice because two of its edits
  // failed. That makes five distinct records and seven failures, the totals checked after this.
  const std::vector<std::string> expected = {
      "{\"kind\":\"failure\",\"record\":7,\"identifiers\":{\"Id\":\"007\"}",
      "{\"kind\":\"failure\",\"record\":3,\"identifiers\":{\"Id\":\"x\\\"<y>\"}",
      "{\"kind\":\"failure\",\"record\":3,\"identifiers\":{\"Id\":\"x\\\"<y>\"}",
      "{\"kind\":\"failure\",\"record\":3000000001,\"identifiers\":{\"Id\":\"big\"}",
      "{\"kind\":\"failure\",\"record\":5,\"identifiers\":null",
      "{\"kind\":\"failure\",\"record\":5,\"identifiers\":null",
      "{\"kind\":\"failure\",\"record\":5000000001,\"identifiers\":null"};
  EXPECT_EQ(expected, records) << export_;
  EXPECT_NE(std::string::npos, export_.find("\"records\":5,\"failures\":7,")) << export_;

  // The range counts along the same order: the fifth record is the first
  // without a row.
  ReportOptions range = allRecords();
  // Both bounds are positions in report order counted from zero, not record numbers. Position 0 is
  // record 7, 1 is record 3, 2 is record 3000000001 and 3 is record 5, whose two failures give the
  // two lines.
  range.firstErrorRecord = 3;
  range.lastErrorRecord = 3;
  EXPECT_EQ(2u, linesStarting(jsonLines(database, range), "{\"kind\":\"failure\",\"record\":5,")
                    .size());

  const std::string out = dir.file("big.html");
  std::string error;
  ASSERT_TRUE(quillark_cli::writeHtmlReport(database, allRecords(), out, &error)) << error;
  const std::string page = testing_support::readFile(out);
  EXPECT_NE(std::string::npos, page.find(",[3000000001,[\"big\"],")) << page;
  EXPECT_NE(std::string::npos, page.find(",[5000000001,null,[")) << page;
  EXPECT_NE(std::string::npos, page.find("5 records with failed edits, 7 failed edits"));
  EXPECT_NE(std::string::npos,
            page.find("2 of the records only with warnings, their identifiers not stored"));
  EXPECT_NE(std::string::npos, page.find("<li title=\"Warn only [PE10] [W]: 2\">"));
}

TEST(HostReportTest, RunProblemsComeFirstAndAnEmptyTableChangesNothing) {
  TempDir dir;
  const std::string database = smallDatabase(dir);
  // Dropping the table gives a known start, a database without it, whether or not the new database
  // came with one.
  execute(database, "DROP TABLE IF EXISTS runproblems;");
  const std::string without = jsonLines(database, allRecords());
  const std::string page = dir.file("page.html");
  std::string error;
  ASSERT_TRUE(quillark_cli::writeHtmlReport(database, allRecords(), page, &error)) << error;
  const std::string pageWithout = testing_support::readFile(page);

  execute(database,
          "CREATE TABLE runproblems( problemnum INTEGER, problem TEXT, occurrences INTEGER, "
          "firstrecnum INTEGER );");
  EXPECT_EQ(without, jsonLines(database, allRecords()));
  ASSERT_TRUE(quillark_cli::writeHtmlReport(database, allRecords(), page, &error)) << error;
  // The pages are compared byte for byte, so nothing that varies between two runs, such as the
  // time of writing, may go into the page.
  EXPECT_EQ(pageWithout, testing_support::readFile(page));

  // The rows go in with problem 2 before problem 1, and the output lists them by number. The
  // stored first record 6 is shown as 7, and NULL becomes null.
  execute(database,
          "INSERT INTO runproblems VALUES (2, 'Record <7> too long', 1, 6);"
          "INSERT INTO runproblems VALUES (1, 'Edit set NOPE could not be loaded.', 3000, "
          "NULL);");
  const std::string with = jsonLines(database, allRecords());
  const size_t closing = without.find("{\"kind\":\"summary\"");
  // In JSON Lines the problems form a single line between the last failure and the summary.
  // Building the expected text from the earlier output shows that all other bytes stay the same.
  EXPECT_EQ(without.substr(0, closing) +
                "{\"kind\":\"problems\",\"problems\":[{\"text\":\"Edit set NOPE could not be "
                "loaded.\",\"occurrences\":3000,\"first_record\":null},{\"text\":\"Record <7> "
                "too long\",\"occurrences\":1,\"first_record\":7}]}\n" +
                without.substr(closing),
            with);
  ASSERT_TRUE(quillark_cli::writeHtmlReport(database, allRecords(), page, &error)) << error;
  const std::string shown = testing_support::readFile(page);
  // In the verdict, the page's first section, before anything else it says.
  const size_t problems = shown.find("<h3 class=\"problems\">Run problems</h3>");
  EXPECT_NE(std::string::npos, problems);
  EXPECT_EQ(shown.find("<section id=\"verdict\">"), shown.find("<section"));
  // The inner search finds the first section and the outer one starts a character later, so it
  // yields the second. A heading before that position lies within the first section.
  EXPECT_LT(problems, shown.find("<section", shown.find("<section") + 1));
  EXPECT_NE(std::string::npos, shown.find("<td>Record &lt;7&gt; too long</td>"));
}

TEST(HostReportTest, TextsAreReadInTheEncodingAskedAndThePageSaysWhich) {
  TempDir dir;
  const std::string database = smallDatabase(dir);
  // Casting a blob to text keeps its bytes without conversion, so this stores an identifier that
  // is not valid UTF-8. The other texts are plain ASCII, which is why automatic mode reports both
  // encodings.
  execute(database, "UPDATE errorrecs SET id0val = CAST(X'4DFC6C6C6572' AS TEXT) WHERE recnum = 6;");
  const struct {
    quillark_cli::TextEncoding encoding;
    const char* id;
    const char* used;
  } cases[] = {
      {quillark_cli::TextEncoding::kAuto, "\"M\xc3\xbcller\"", "utf-8, other texts windows-1252"},
      {quillark_cli::TextEncoding::kUtf8, "\"M\\udcfcller\"", "utf-8"},
      {quillark_cli::TextEncoding::kLatin1, "\"M\xc3\xbcller\"", "latin-1"},
  };
  for (const auto& c : cases) {
    quillark_cli::HostReportSettings settings;
    settings.encoding = c.encoding;
    const std::string out = dir.file("enc.html");
    std::string error;
    ASSERT_TRUE(quillark_cli::writeHtmlReport(database, allRecords(), out, &error, settings))
        << error;
    const std::string page = testing_support::readFile(out);
    EXPECT_NE(std::string::npos, page.find(std::string("[7,[") + c.id + "],")) << c.used;
    EXPECT_NE(std::string::npos,
              page.find(std::string("<td id=\"encoding\">") + c.used + "</td>"))
        << c.used;
    // The JSON Lines replace the page in the same file, which works because the page has already
    // been read into memory.
    ASSERT_TRUE(quillark_cli::writeJsonLines(database, allRecords(), out, &error, settings));
    const std::string lines = testing_support::readFile(out);
    EXPECT_NE(std::string::npos, lines.find(std::string("{\"Id\":") + c.id + "}")) << lines;
    EXPECT_NE(std::string::npos,
              lines.find(std::string(",\"encoding\":\"") + c.used + "\"}\n"))
        << lines;
  }
}

TEST(HostReportTest, ADatabaseInAFolderWithANonAsciiNameIsRead) {
  TempDir dir;
  const std::string database = smallDatabase(dir);
  // "résumé" as the host spells paths: the ANSI code page (Windows-1252
  // under wine) on Windows, UTF-8 elsewhere.
  const std::string folder =
      dir.file(quillark::platform::kWindows ? "r\xe9sum\xe9" : "r\xc3\xa9sum\xc3\xa9");
  ASSERT_TRUE(quillark::platform::createDirectory(folder));
  // SQLite expects file names in UTF-8, so on Windows the path in the ANSI code page has to be
  // converted before the database can be opened.
  const std::string moved = folder + (quillark::platform::kWindows ? "\\" : "/") + "errors.db";
  ASSERT_TRUE(testing_support::writeFile(moved, testing_support::readFile(database)));
  const std::string expected = jsonLines(database, allRecords());
  // The export does not contain the database's path, so the moved copy must give identical text.
  // Its output file also goes into the folder with the non-ASCII name.
  EXPECT_EQ(expected, jsonLines(moved, allRecords()));
  const std::string page = folder + (quillark::platform::kWindows ? "\\" : "/") + "page.html";
  std::string error;
  EXPECT_TRUE(quillark_cli::writeHtmlReport(moved, allRecords(), page, &error)) << error;
  EXPECT_NE(std::string::npos, testing_support::readFile(page).find("qk-chunk-0"));
}

TEST(HostReportTest, TheLargestRangeOfTheOptionsDoesNotOverflow) {
  TempDir dir;
  const std::string database = smallDatabase(dir);
  // The bounds are stored from zero and shown from one, so 2147483647 appears as 2147483648, which
  // no longer fits an int. A negative first bound is shown as 1, while -1 as the last bound stands
  // for the end. The smallest int is written as a subtraction because its magnitude is no int
  // literal.
  const struct {
    int first, last;
    const char* shown;
  } cases[] = {
      {0, 2147483647, "1 to 2147483648"},
      {2147483647, 2147483647, "2147483648 to 2147483648"},
      {2147483647, -1, "2147483648 to the last"},
      {-2147483647 - 1, 0, "1 to 1"},
  };
  for (const auto& c : cases) {
    ReportOptions options = allRecords();
    options.firstErrorRecord = c.first;
    options.lastErrorRecord = c.last;
    const std::string out = dir.file("range.html");
    std::string error;
    ASSERT_TRUE(quillark_cli::writeHtmlReport(database, options, out, &error)) << error;
    // The closing < is part of the searched text so that "1 to 1" cannot match the beginning of a
    // longer number.
    EXPECT_NE(std::string::npos, testing_support::readFile(out).find(
                                     std::string("Records shown</th><td>") + c.shown + "<"))
        << c.shown;
  }
}

TEST(HostReportTest, ADatabaseThatCannotBeReadIsNamedWithTheReason) {
  TempDir dir;
  const std::string database = smallDatabase(dir);
  sqlite3* holder = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(database.c_str(), &holder));
  // An exclusive transaction on a second connection keeps other connections from reading, so the
  // report fails with SQLite's own text for a busy database.
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr));
  std::string error;
  EXPECT_FALSE(quillark_cli::writeJsonLines(database, allRecords(), dir.file("x.jsonl"), &error));
  EXPECT_EQ("cannot open the error database " + database + ": database is locked", error);
  sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);

  const std::string other = dir.file("other.db");
  // This is a valid SQLite file without the expected tables, so the reason comes from the reader's
  // check of the tables and not from SQLite.
  execute(other, "CREATE TABLE t(x);");
  EXPECT_FALSE(quillark_cli::writeHtmlReport(other, allRecords(), dir.file("x.html"), &error));
  EXPECT_EQ("cannot open the error database " + other +
                ": it is not an error database (a table is missing)",
            error);
  const std::string text = dir.file("text.db");
  {
    std::FILE* f = std::fopen(text.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fputs("plain text, no database at all", f);
    std::fclose(f);
  }
  // SQLite does not read a file's content when opening it, so the wrong format shows up only at
  // the first access. The message still takes the same "cannot open" form as the other two cases.
  EXPECT_FALSE(quillark_cli::writeJsonLines(text, allRecords(), dir.file("y.jsonl"), &error));
  EXPECT_EQ("cannot open the error database " + text + ": file is not a database", error);
}

}  // namespace
