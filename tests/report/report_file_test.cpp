// Reports that cannot be written whole, report names that are the error
// database itself, and databases the reports refuse to read: the result
// codes, what the files hold afterwards and that the database is untouched.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text_file.h"
#include "report/error_database_fixture.h"
#include "report/report_dispatcher.h"
#include "report/report_writers.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using report_testing::ErrorDatabaseBuilder;
using report_testing::textOptions;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// A device that accepts the open and refuses every write for want of
// space: Linux's /dev/full, reached under wine through the drive that maps
// the root folder.  Empty where there is none (Windows itself).
std::string fullDevice() {
#if defined(_WIN32)
  const std::string path = "Z:\\dev\\full";
#else
  const std::string path = "/dev/full";
#endif
  std::FILE* probe = std::fopen(path.c_str(), "wb");
  if (probe == nullptr) return std::string();
  std::fclose(probe);
  return path;
}

// A database with a run item, one failing record and one summarised edit.
void fill(ErrorDatabaseBuilder& db) {
  db.runItem("Start of run", "10:00");
  db.sortDefinition(1, 0, {});
  db.record(0, {{"Id", "7"}});
  const int id = db.failure(0, "Age check [E1] [AGE]");
  db.message(id, "E", "Too old");
  db.field(id, "Age", "99", "3");
  db.summary("Age check [E1] [AGE]", 1, 0, 0, 1, 0);
}

void fillDatabase(const std::string& path) {
  ErrorDatabaseBuilder db(path);
  fill(db);
}

ReportOptions csvOptions(const char* name) {
  ReportOptions options = textOptions(QUILLARK_SELECT_BOTH);
  options.reportFormat = QUILLARK_REPORT_CSV;
  options.reportFileName = name;
  return options;
}

ReportOptions textFiles(int selection, const std::string& detailed,
                        const std::string& summary) {
  ReportOptions options = textOptions(selection);
  options.reportFileName = detailed.c_str();
  options.summaryFileName = summary.c_str();
  return options;
}

TEST(ReportFileTest, TextFileTellsAFullDisk) {
  const std::string full = fullDevice();
  if (full.empty()) GTEST_SKIP() << "no full device here";
  quillark::TextFile file;
  ASSERT_TRUE(file.open(full));
  // Buffered: the small write may only fail when the buffer goes out.
  file.write("line\n");
  EXPECT_FALSE(file.flush());
  EXPECT_FALSE(file.write("more\n"));
  EXPECT_FALSE(file.close());
  // Unflushed text that cannot go out fails the close itself.
  ASSERT_TRUE(file.open(full));
  EXPECT_TRUE(file.write("buffered"));
  EXPECT_FALSE(file.close());
  // A failure does not outlive the file: the next one starts clean.
  TempDir dir;
  ASSERT_TRUE(file.open(dir.file("ok.txt")));
  EXPECT_TRUE(file.write("a\nb"));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(readFile(dir.file("ok.txt")), "a\r\nb");
  // Closing a file that is not open is no success.
  EXPECT_FALSE(file.close());
}

TEST(ReportFileTest, ReportsCutShortByAFullDiskAreNotWritten) {
  const std::string full = fullDevice();
  if (full.empty()) GTEST_SKIP() << "no full device here";
  TempDir dir;
  const std::string db = dir.file("e.db");
  fillDatabase(db);
  const std::string good = dir.file("good.txt");
  struct Case {
    int selection;
    std::string detailed;
    std::string summary;
    int result;
  } cases[] = {
      {QUILLARK_SELECT_BOTH, full, good, 2},
      {QUILLARK_SELECT_BOTH, good, full, 1},
      {QUILLARK_SELECT_BOTH, full, full, 3},
      {QUILLARK_SELECT_DETAILED, full, good, 2},
      {QUILLARK_SELECT_SUMMARY, good, full, 1},
  };
  for (const Case& c : cases) {
    std::remove(good.c_str());
    EXPECT_EQ(quillark::writeReportsWith(
                  db.c_str(), textFiles(c.selection, c.detailed, c.summary),
                  report_testing::fixedDate),
              c.result)
        << c.selection << " " << c.detailed << " " << c.summary;
    if (c.selection == QUILLARK_SELECT_BOTH && c.result != 3) {
      // The other report is still written whole.
      EXPECT_NE(readFile(good).find(c.result == 2 ? "Totals -" : "Record #1"),
                std::string::npos);
    }
  }
  EXPECT_EQ(quillark::writeReports(db.c_str(), csvOptions(full.c_str())), 2);
}

// Runs the test body with the current folder set to `dir`, so relative
// spellings of a path can be tried; the previous folder comes back after.
class InFolder {
 public:
  explicit InFolder(const std::string& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~InFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// Every spelling of the database's own path that this platform can make:
// each must be refused as a report name.
std::vector<std::string> spellingsOfTheDatabase(const std::string& dir) {
  std::vector<std::string> names = {
      fs::absolute("sub/e.db").string(), "sub/e.db", "./sub/e.db", "sub//e.db",
      "sub/./e.db", "sub/../sub/e.db"};
  std::error_code ec;
  fs::create_hard_link("sub/e.db", "hard.db", ec);
  if (!ec) names.push_back("hard.db");
  else ADD_FAILURE() << "no hard link in " << dir << ": " << ec.message();
#if defined(_WIN32)
  names.push_back("SUB\\E.DB");
  names.push_back(".\\sub\\e.db");
#else
  // Symbolic links need a privilege on Windows; on POSIX they are plain.
  fs::create_symlink("sub/e.db", "soft.db", ec);
  EXPECT_FALSE(ec) << ec.message();
  names.push_back("soft.db");
  fs::create_directory_symlink("sub", "subdir-link", ec);
  EXPECT_FALSE(ec) << ec.message();
  names.push_back("subdir-link/e.db");
#endif
  return names;
}

TEST(ReportFileTest, TheErrorDatabaseIsNeverAReportFile) {
  TempDir dir;
  InFolder here(dir.path());
  fs::create_directory("sub");
  fillDatabase("sub/e.db");
  const std::string before = readFile("sub/e.db");
  ASSERT_FALSE(before.empty());
  const std::string good = "good.txt";

  for (const std::string& name : spellingsOfTheDatabase(dir.path())) {
    // The database is named as given to the reports, in its plain spelling.
    const char* db = "sub/e.db";
    struct Case {
      ReportOptions options;
      int result;
      bool goodWritten;
    } cases[] = {
        {textFiles(QUILLARK_SELECT_DETAILED, name, good), 2, false},
        {textFiles(QUILLARK_SELECT_SUMMARY, good, name), 1, false},
        {textFiles(QUILLARK_SELECT_BOTH, name, good), 2, true},
        {textFiles(QUILLARK_SELECT_BOTH, good, name), 1, true},
        {textFiles(QUILLARK_SELECT_BOTH, name, name), 3, false},
        {csvOptions(name.c_str()), 2, false},
    };
    for (const Case& c : cases) {
      std::remove(good.c_str());
      EXPECT_EQ(quillark::writeReportsWith(db, c.options, report_testing::fixedDate),
                c.result)
          << name;
      EXPECT_EQ(readFile("sub/e.db"), before) << name;
      EXPECT_EQ(fs::exists(good), c.goodWritten) << name;
    }
    // Named the other way round, the database path is the odd spelling.
    EXPECT_EQ(quillark::writeReports(name.c_str(), csvOptions("sub/e.db")), 2)
        << name;
    EXPECT_EQ(readFile("sub/e.db"), before) << name;
  }
  // A file beside it, and a name that differs only in case where case
  // matters, are ordinary report files.
  EXPECT_EQ(quillark::writeReports("sub/e.db", csvOptions("sub/e.db.csv")), 0);
#if !defined(_WIN32)
  EXPECT_EQ(quillark::writeReports("sub/e.db", csvOptions("sub/E.db")), 0);
#endif
  EXPECT_EQ(readFile("sub/e.db"), before);
}

TEST(ReportFileTest, DatabaseWithoutItsTablesGivesFourAndNoFile) {
  const char* tables[] = {"editrun",      "errorrecs",  "sortedrecidentifiers",
                          "editfailures", "editfields", "editerrors",
                          "editsummaries"};
  TempDir dir;
  const std::string detailed = dir.file("r.txt");
  const std::string summary = dir.file("s.txt");
  const std::string csv = dir.file("r.csv");
  ASSERT_TRUE(writeFile(csv, "earlier\r\n"));
  int n = 0;
  for (const char* table : tables) {
    for (bool asView : {false, true}) {
      const std::string db = dir.file("t" + std::to_string(n++) + ".db");
      {
        ErrorDatabaseBuilder builder(db);
        fill(builder);
        const std::string name = table;
        // A view over the very rows still is no table: a view can give rows
        // without end, so none is read.
        builder.exec(asView ? "ALTER TABLE " + name + " RENAME TO stored_" + name +
                                  "; CREATE VIEW " + name +
                                  " AS SELECT * FROM stored_" + name + ";"
                            : "DROP TABLE " + name + ";");
      }
      const std::string before = readFile(db);
      EXPECT_EQ(quillark::writeReports(
                    db.c_str(), textFiles(QUILLARK_SELECT_BOTH, detailed, summary)),
                4)
          << table << " " << asView;
      EXPECT_EQ(quillark::writeReports(db.c_str(), csvOptions(csv.c_str())), 4)
          << table << " " << asView;
      EXPECT_FALSE(fs::exists(detailed));
      EXPECT_FALSE(fs::exists(summary));
      EXPECT_EQ(readFile(csv), "earlier\r\n");
      EXPECT_EQ(readFile(db), before);
    }
  }
  // Names are found without regard to case, as SQLite finds them.
  const std::string upper = dir.file("upper.db");
  {
    ErrorDatabaseBuilder builder(upper);
    fill(builder);
    builder.exec("DROP TABLE editrun; CREATE TABLE EDITRUN(key TEXT, value TEXT);");
  }
  EXPECT_EQ(quillark::writeReports(
                upper.c_str(), textFiles(QUILLARK_SELECT_BOTH, detailed, summary)),
            0);
}

// Overwrites, in the closed database at `path`, one page in the middle of
// those that filling `table` with `rows` added, so that reading the table
// through fails part way with SQLITE_CORRUPT.  Only that table grows while
// the rows go in, so every page added is one of its leaves.
void corruptRowsOf(const std::string& path, const std::string& table,
                   const std::string& rowSql, int rows) {
  auto pageCount = [&](sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_count;", -1, &statement, nullptr);
    sqlite3_step(statement);
    const int count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return count;
  };
  int before = 0, after = 0, pageSize = 0;
  {
    ErrorDatabaseBuilder builder(path);
    fill(builder);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    before = pageCount(db);
    builder.exec("BEGIN;");
    for (int r = 0; r < rows; ++r) builder.exec(rowSql);
    builder.exec("COMMIT;");
    after = pageCount(db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size;", -1, &statement, nullptr);
    sqlite3_step(statement);
    pageSize = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  ASSERT_GT(after - before, 4) << table;
  std::string bytes = readFile(path);
  const size_t page = static_cast<size_t>((before + after) / 2);  // 1-based
  bytes.replace((page - 1) * pageSize, pageSize, std::string(pageSize, '\xff'));
  ASSERT_TRUE(writeFile(path, bytes));
}

TEST(ReportFileTest, AQueryCutShortIsAReportNotWritten) {
  TempDir dir;
  const std::string detailed = dir.file("r.txt");
  const std::string summary = dir.file("s.txt");
  const std::string csv = dir.file("r.csv");
  const std::string pad(200, 'x');
  struct Case {
    const char* table;
    std::string row;
    int text;  // result of both text reports
    int csv;
  } cases[] = {
      {"errorrecs",
       "INSERT INTO errorrecs(recnum, id0, id0val) VALUES(5, 'Id', '" + pad + "');",
       2, 2},
      {"editsummaries",
       "INSERT INTO editsummaries VALUES('" + pad + "', 1, 0, 0, 1, 0, 0, 0, 0);",
       1, 0},
      {"editrun", "INSERT INTO editrun VALUES('Key', '" + pad + "');", 3, 0},
  };
  for (const Case& c : cases) {
    const std::string db = dir.file(std::string(c.table) + ".db");
    corruptRowsOf(db, c.table, c.row, 200);
    EXPECT_EQ(quillark::writeReportsWith(
                  db.c_str(), textFiles(QUILLARK_SELECT_BOTH, detailed, summary),
                  report_testing::fixedDate),
              c.text)
        << c.table;
    EXPECT_EQ(quillark::writeReports(db.c_str(), csvOptions(csv.c_str())), c.csv)
        << c.table;
  }
}

}  // namespace
