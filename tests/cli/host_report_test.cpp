// The host-side reports on both targets: the JSON and HTML escaping byte for
// byte, the split of an edit's display text, and the JSON Lines and HTML
// written from a small error database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "cli/failure_reader.h"
#include "cli/html_report.h"
#include "cli/json_text.h"
#include "cli/jsonl_report.h"
#include "layer/quillarklayer.h"
#include "support/temp_dir.h"

using testing_support::TempDir;

namespace {

TEST(JsonTextTest, WellFormedUtf8IsCopiedAndEveryOtherByteEscaped) {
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
    quillark_cli::appendJsonString(&out, c.bytes);
    EXPECT_EQ(c.json, out) << c.bytes;
  }
  std::string html;
  quillark_cli::appendJsonString(&html, "</script><!-- & x", true);
  EXPECT_EQ("\"\\u003c/script\\u003e\\u003c!-- \\u0026 x\"", html);
}

TEST(JsonTextTest, HtmlTextEscapesMarkupAndReplacesWhatIsNoCharacter) {
  std::string out;
  quillark_cli::appendHtmlText(&out, "<a href=\"x\">O'NEIL & co</a>\x01\xff\xc3\xa9");
  EXPECT_EQ("&lt;a href=&quot;x&quot;&gt;O&#39;NEIL &amp; co&lt;/a&gt;"
            "\xef\xbf\xbd\xef\xbf\xbd\xc3\xa9",
            out);
}

TEST(FailureReaderTest, DisplayTextSplitsAtItsLastTwoBracketedParts) {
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
  EXPECT_TRUE(quillark::EditsLayer::createErrorDatabase(path));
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
      "\"skipped\":false,\"suppressed\":false,\"syntax_error\":false}]}\n",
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
  EXPECT_NE(std::string::npos, page.find("<title>Sex code [PE03] [DEMOG]: 2</title>"));
  EXPECT_NE(std::string::npos,
            page.find("class=\"edit-link\" data-edit=\"0\">Sex code [PE03] [DEMOG]</a>"));
  // Exactly one chunk holds both records, in report order.
  EXPECT_NE(std::string::npos, page.find("id=\"qk-chunk-0\">[[7,[\"007\"],"));
  EXPECT_EQ(std::string::npos, page.find("qk-chunk-1"));
}

TEST(HostReportTest, UnreadableDatabaseAndUnwritableFileAreNamed) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(quillark_cli::writeJsonLines(dir.file("none.db"), allRecords(),
                                            dir.file("x.jsonl"), &error));
  EXPECT_NE(std::string::npos, error.find(dir.file("none.db")));
  const std::string database = smallDatabase(dir);
  for (const std::string& same : {database, dir.path() + "/./small.db"}) {
    EXPECT_FALSE(quillark_cli::writeJsonLines(database, allRecords(), same, &error));
    EXPECT_EQ("the report " + same + " would be written over the error database", error);
  }
  EXPECT_FALSE(quillark_cli::writeHtmlReport(database, allRecords(), database, &error));
  EXPECT_NE(std::string::npos, testing_support::readFile(database).find("SQLite format 3"));
  const std::string target = dir.file("no-folder") + "/x.html";
  EXPECT_FALSE(quillark_cli::writeHtmlReport(smallDatabase(dir), allRecords(), target, &error));
  EXPECT_EQ(0u, error.find("cannot create " + target + ": "));
}

}  // namespace
