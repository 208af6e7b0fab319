// The CSV export: header, data lines (message-major, one per message and
// field), the identifier limit, the record range and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/error_database_fixture.h"
#include "report/report_dispatcher.h"
#include "support/temp_dir.h"

using report_testing::ErrorDatabaseBuilder;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

const std::string kColumns =
    "Edit Name,Message Type,Reason for Failure,Field Name,Field Value";

ReportOptions csvOptions(const char* name) {
  ReportOptions options{};
  options.reportFileName = name;
  options.reportFormat = QUILLARK_REPORT_CSV;
  options.lastErrorRecord = -1;
  return options;
}

// The CSV file written for `db`, with the result expected to be 0.
std::string csv(const std::string& db, ReportOptions options = csvOptions(nullptr)) {
  TempDir out;
  const std::string path = out.file("out.csv");
  options.reportFileName = path.c_str();
  EXPECT_EQ(quillark::writeReports(db.c_str(), options), 0);
  return readFile(path);
}

TEST(CsvExportTest, NoErrorRecordsGivesTheHeaderOnly) {
  TempDir dir;
  {
    ErrorDatabaseBuilder db(dir.file("e.db"));
    db.sortDefinition(2, 0, {});
  }
  EXPECT_EQ(csv(dir.file("e.db")), "Record Number," + kColumns + "\r\n");
}

TEST(CsvExportTest, LinesPerMessageAndFieldMessageMajor) {
  TempDir dir;
  {
    ErrorDatabaseBuilder db(dir.file("e.db"));
    db.sortDefinition(2, 0, {});
    db.record(6, {{"A", "a1"}, {"B", "O'NEIL"}});
    const int first = db.failure(6, "Two by three [T1] [Q]");
    db.message(first, "E", "First, \"quoted\"");
    db.message(first, "X", "Second");
    db.field(first, "F1", "v1", "11", "D1");
    db.field(first, "F2", "v,2", "12");
    db.field(first, "F3", "", "13");
    const int noFields = db.failure(6, "No fields [T2] [Q]");
    db.message(noFields, "E", "never shown");
    const int noMessages = db.failure(6, "No messages [T3] [Q]");
    db.field(noMessages, "F9", "x", "9");
    const int own = db.failure(6, "Own field [T4] [Q]");
    db.message(own, "W", "Warned");
    db.field(own, "G", "g", "21");
    db.record(7, {{"A", "a2"}, {"B", "b2"}});
  }
  // The quote inside the message is doubled and the value holding a comma
  // is quoted; every other field keeps its bytes.
  EXPECT_EQ(csv(dir.file("e.db")),
            "Record Number,A,B," + kColumns + "\r\n" +
                "7,a1,O'NEIL,\"Two by three [T1] [Q]\",E,\"First, \"\"quoted\"\"\",\"F1(11)\",v1\r\n"
                "7,a1,O'NEIL,\"Two by three [T1] [Q]\",E,\"First, \"\"quoted\"\"\",\"F2(12)\",\"v,2\"\r\n"
                "7,a1,O'NEIL,\"Two by three [T1] [Q]\",E,\"First, \"\"quoted\"\"\",\"F3(13)\",\r\n"
                "7,a1,O'NEIL,\"Two by three [T1] [Q]\",,\"Second\",\"F1(11)\",v1\r\n"
                "7,a1,O'NEIL,\"Two by three [T1] [Q]\",,\"Second\",\"F2(12)\",\"v,2\"\r\n"
                "7,a1,O'NEIL,\"Two by three [T1] [Q]\",,\"Second\",\"F3(13)\",\r\n"
                "7,a1,O'NEIL,\"Own field [T4] [Q]\",W,\"Warned\",\"G(21)\",g\r\n");
}

TEST(CsvExportTest, AtMostFortyIdentifiersWithoutIdentifiersNoColumns) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> ids;
  std::string titles, values;
  for (int n = 0; n < 40; ++n) {
    ids.push_back({"T" + std::to_string(n), "V" + std::to_string(n)});
    titles += "T" + std::to_string(n) + ",";
    values += "V" + std::to_string(n) + ",";
  }
  struct Case {
    int identifiers;
    std::string header;
    std::string lineStart;
  } cases[] = {
      {41, "Record Number," + titles, "1," + values},
      {0, "Record Number,", "1,"},
      {-3, "Record Number,", "1,"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file("ids.db");
    {
      ErrorDatabaseBuilder db(path);
      db.sortDefinition(c.identifiers, 0, {});
      db.record(0, ids);
      const int id = db.failure(0, "E [T] [Q]");
      db.message(id, "M", "note");
      db.field(id, "F", "v", "1");
    }
    EXPECT_EQ(csv(path), c.header + kColumns + "\r\n" + c.lineStart +
                             "\"E [T] [Q]\",M,\"note\",\"F(1)\",v\r\n")
        << c.identifiers;
  }
}

TEST(CsvExportTest, RecordRangeAndHeaderTitlesFromTheRangeStart) {
  TempDir dir;
  const std::string path = dir.file("e.db");
  {
    ErrorDatabaseBuilder db(path);
    db.sortDefinition(1, 1, {"id0val"});
    for (int r = 0; r < 3; ++r) {
      db.record(r, {{"Title" + std::to_string(r), std::string(1, char('c' - r))}});
      const int id = db.failure(r, "E");
      db.message(id, "E", "m");
      db.field(id, "F", "v", "1");
    }
  }
  struct Case {
    int first;
    int last;
    std::string expected;
  } cases[] = {
      // Sorted by value: record 3 ("a"), record 2 ("b"), record 1 ("c").
      {0, -1, "Record Number,Title2," + kColumns + "\r\n" +
                  "3,a,\"E\",E,\"m\",\"F(1)\",v\r\n"
                  "2,b,\"E\",E,\"m\",\"F(1)\",v\r\n"
                  "1,c,\"E\",E,\"m\",\"F(1)\",v\r\n"},
      {1, 1, "Record Number,Title1," + kColumns + "\r\n" +
                 "2,b,\"E\",E,\"m\",\"F(1)\",v\r\n"},
      // An empty range still takes its titles from the record at its start.
      {2, 0, "Record Number,Title0," + kColumns + "\r\n"},
      {3, -1, "Record Number," + kColumns + "\r\n"},
  };
  for (const Case& c : cases) {
    ReportOptions options = csvOptions(nullptr);
    options.firstErrorRecord = c.first;
    options.lastErrorRecord = c.last;
    EXPECT_EQ(csv(path, options), c.expected) << c.first << ".." << c.last;
  }
}

TEST(CsvExportTest, FileAndDatabaseFailures) {
  TempDir dir;
  { ErrorDatabaseBuilder db(dir.file("e.db")); }
  const std::string db = dir.file("e.db");
  // No blank-name rule: an empty name cannot be created.
  EXPECT_EQ(quillark::writeReports(db.c_str(), csvOptions("")), 2);
  const std::string inMissingFolder = dir.file("none") + "/x.csv";
  EXPECT_EQ(quillark::writeReports(db.c_str(), csvOptions(inMissingFolder.c_str())), 2);
  // The database comes first: for one that cannot be read no file is
  // created, and an earlier file of the same name keeps its bytes.
  const std::string out = dir.file("out.csv");
  EXPECT_EQ(quillark::writeReports(dir.file("missing.db").c_str(),
                                   csvOptions(out.c_str())),
            4);
  EXPECT_FALSE(std::filesystem::exists(out));
  ASSERT_TRUE(testing_support::writeFile(out, "earlier export\r\n"));
  EXPECT_EQ(quillark::writeReports(dir.file("missing.db").c_str(),
                                   csvOptions(out.c_str())),
            4);
  EXPECT_EQ(readFile(out), "earlier export\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.db")));
  // Both failing: the database is the first failure.
  EXPECT_EQ(quillark::writeReports(dir.file("missing.db").c_str(), csvOptions("")), 4);
}

// Splits CSV text by the quoting rules any reader applies: a quoted field
// runs to the quote that is not doubled and may hold commas, quotes and line
// breaks; a CR LF outside quotes ends the row.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inQuotes) {
      if (c != '"') field += c;
      else if (i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
      else inQuotes = false;
    } else if (c == '"') {
      inQuotes = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(field);
      field.clear();
      rows.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

TEST(CsvExportTest, EveryFieldComesBackWholeToACsvReader) {
  // Each text goes into every column that can hold it; a line feed reaches
  // the file, and so the reader, as CR LF like every line end.
  const std::vector<std::string> texts = {
      "plain", "a,b", "say \"hi\"", "\"", "\"\"", "cr\rhere",
      "lf\nhere", "end,", ",", "", "'single'", "x\r\n,\"y\""};
  for (const std::string& t : texts) {
    TempDir dir;
    {
      ErrorDatabaseBuilder db(dir.file("e.db"));
      db.sortDefinition(2, 0, {});
      db.record(4, {{t, t}, {"B", "b"}});
      const int id = db.failure(4, t);
      db.message(id, "E", t);
      db.field(id, t, t, "3");
    }
    const std::string read = report_testing::crlf(t);
    const std::vector<std::vector<std::string>> expected = {
        {"Record Number", read, "B", "Edit Name", "Message Type",
         "Reason for Failure", "Field Name", "Field Value"},
        {"5", read, "b", read, "E", read, read + "(3)", read}};
    EXPECT_EQ(parseCsv(csv(dir.file("e.db"))), expected) << t;
  }
}

TEST(CsvExportTest, QuotingBytes) {
  TempDir dir;
  {
    ErrorDatabaseBuilder db(dir.file("e.db"));
    db.sortDefinition(1, 0, {});
    db.record(0, {{"Na,me", "O\"Brien"}});
    const int id = db.failure(0, "Say \"no\" [E] [Q]");
    db.message(id, "W", "two\nlines");
    db.field(id, "Ti\"tle", "a\rb", "7");
  }
  EXPECT_EQ(csv(dir.file("e.db")),
            "Record Number,\"Na,me\"," + kColumns + "\r\n" +
                "1,\"O\"\"Brien\",\"Say \"\"no\"\" [E] [Q]\",W,\"two\r\nlines\","
                "\"Ti\"\"tle(7)\",\"a\rb\"\r\n");
}

}  // namespace
