// The error database file: its schema text byte for byte, a fresh file per
// run, the run's connection and transaction.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "errordb/table_rows.h"
#include "errordb/error_store.h"
#include "database/sqlite_database.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using errordb_test::query;
using errordb_test::Row;
using errordb_test::text;

// The errorrecs table text, written out by its rule.
std::string expectedErrorRecords() {
  // Columns come in pairs, idN and idNval for N from 0 to 39, so with recnum and errcount the
  // table has 82 columns.
  std::string sql = "CREATE TABLE errorrecs( recnum INTEGER, ";
  for (int n = 0; n < 40; ++n)
    sql += "id" + std::to_string(n) + " TEXT, id" + std::to_string(n) + "val TEXT, ";
  return sql + "errcount INTEGER );";
}

// The run's file: the ten statements, then the run problems table.
TEST(ErrorDatabaseSchema, TenStatementsByteForByte) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db");
  {
    quillark::ErrorStore store;
    ASSERT_TRUE(store.create(path)) << store.databaseError();
  }

  const std::string errorRecords = expectedErrorRecords();
  ASSERT_EQ(errorRecords.size(), 1039u);
  // sqlite_master keeps each text as given, without its final ";".
  const char* const expected[][2] = {
      {"editrun", "CREATE TABLE editrun( key TEXT, value TEXT );"},
      {"errorrecs", errorRecords.c_str()},
      {"sortedrecidentifiers",
       "CREATE TABLE sortedrecidentifiers(numrecidentifiers, numsortedidentfiers, "
       "sortedid0 TEXT, sortedid1 TEXT, sortedid2 TEXT, sortedid3 TEXT, sortedid4 TEXT );"},
      {"editfailures",
       "CREATE TABLE editfailures( failededitid INTEGER, recnum INTEGER, editname TEXT );"},
      {"editfailidx", "CREATE INDEX editfailidx ON editfailures( recnum );"},
      {"editfields",
       "CREATE TABLE editfields( failededitid INTEGER, field_title TEXT, field_value TEXT, "
       "field_column_num TEXT, data_type TEXT, field_Number TEXT);"},
      {"fieldidx", "CREATE INDEX fieldidx ON editfields( failededitid );"},
      {"editerrors",
       "CREATE TABLE editerrors( msgnum INTEGER, failededitid INTEGER, msg TEXT, "
       "msg_type TEXT );"},
      {"erroridx", "CREATE INDEX erroridx ON editerrors( failededitid );"},
      {"editsummaries",
       "CREATE TABLE editsummaries (editname TEXT, errors INT, warns INT, skips INT, "
       "error_messages INT, warning_messages INT, skipped INT, suppressed INT, "
       "syntax_error INT );"},
  };
  errordb_test::Db db = errordb_test::openDb(path);
  ASSERT_TRUE(db);
  const std::vector<Row> rows =
      query(db.get(), "SELECT name, sql FROM sqlite_master ORDER BY rowid;");
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[10], (Row{text("runproblems"),
                           text("CREATE TABLE runproblems( problemnum INTEGER, problem TEXT, "
                                "occurrences INTEGER, firstrecnum INTEGER )")}));
  for (size_t i = 0; i < 10; ++i) {
    std::string sql = expected[i][1];
    sql.pop_back();
    EXPECT_EQ(rows[i], (Row{text(expected[i][0]), text(sql)})) << "statement " << i + 1;
  }
  // Every table starts empty.
  for (const char* table : {"editrun", "errorrecs", "sortedrecidentifiers", "editfailures",
                            "editfields", "editerrors", "editsummaries"})
    EXPECT_TRUE(errordb_test::tableRows(db.get(), table).empty()) << table;
}

// What stands at the temporary name (anything, or a killed run's file) is
// removed before the run creates its file there.
TEST(ErrorDatabaseSchema, CreationReplacesAnEarlierRunsFile) {
  testing_support::TempDir dir;
  const std::string folder = dir.path() + quillark::platform::pathSeparator();
  const std::string path = folder + "errors.db.new";
  auto expectFresh = [&](const char* before) {
    quillark::ErrorStore store;
    ASSERT_TRUE(store.prepare(folder)) << before;
    ASSERT_EQ(store.temporaryPath(), path);
    ASSERT_TRUE(store.create(path)) << before << ": " << store.databaseError();
    sqlite3* db = store.connection().handle();
    EXPECT_TRUE(errordb_test::tableRows(db, "editrun").empty()) << before;
    EXPECT_EQ(query(db, "SELECT count(*) FROM sqlite_master;"),
              (std::vector<Row>{Row{errordb_test::integer(11)}}))
        << before;
  };
  ASSERT_TRUE(testing_support::writeFile(path, "not a database at all"));
  expectFresh("not a database");
  {
    quillark::db::Connection killed;
    ASSERT_TRUE(killed.open(path, quillark::db::OpenMode::kCreate));
    ASSERT_TRUE(killed.execute("CREATE TABLE editrun( key TEXT, value TEXT );"
                               "INSERT INTO editrun VALUES('old', 'run');"));
  }
  expectFresh("a killed run's file");
}

TEST(ErrorDatabaseConnection, RowsOfTheTransactionReachTheFileAtItsEnd) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db");
  quillark::ErrorStore store;
  ASSERT_TRUE(store.create(path)) << store.databaseError();
  ASSERT_TRUE(store.connection().isOpen());
  ASSERT_TRUE(store.begin());
  store.storeRunItem("Start of run", "x");
  // Another connection does not see the uncommitted row.
  EXPECT_TRUE(errordb_test::tableRows(path, "editrun").empty());
  store.commit();
  EXPECT_EQ(errordb_test::tableRows(path, "editrun").size(), 1u);
  store.close();
  EXPECT_FALSE(store.connection().isOpen());
  // Closing twice, and writing without a connection, do no harm.
  store.close();
  store.storeRunItem("lost", "row");
  EXPECT_EQ(errordb_test::tableRows(path, "editrun").size(), 1u);
  EXPECT_FALSE(store.begin());
  store.commit();
}

// The run's file is written without a journal on disk; a run stopped after
// a clean record still keeps it with its transaction rolled back, also when
// the rows outgrew the page cache and were partly written to the file.
TEST(ErrorDatabaseConnection, ARunDatabaseRolledBackHoldsWhatItHeldBefore) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db.new");
  {
    quillark::ErrorStore store;
    ASSERT_TRUE(store.create(path));
    store.storeSortedIdentifiers({1}, {1});
    ASSERT_TRUE(store.begin());
    const std::string value(100000, 'v');
    for (int i = 0; i < 300; ++i) store.storeRunItem("row", value);
    EXPECT_FALSE(store.failed());
    store.close();
  }
  errordb_test::Db db = errordb_test::openDb(path);
  ASSERT_TRUE(db);
  EXPECT_EQ(query(db.get(), "PRAGMA integrity_check;"),
            (std::vector<Row>{Row{text("ok")}}));
  EXPECT_TRUE(errordb_test::tableRows(db.get(), "editrun").empty());
  EXPECT_EQ(errordb_test::tableRows(db.get(), "sortedrecidentifiers").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

TEST(ErrorDatabaseConnection, AFileThatCannotBeOpenedCountsEveryLostRowWithItsReason) {
  testing_support::TempDir dir;
  quillark::ErrorStore store;
  EXPECT_FALSE(store.create(dir.file("missing-folder") + "/errors.db"));
  EXPECT_FALSE(store.connection().isOpen());
  EXPECT_FALSE(store.begin());
  store.storeRunItem("Start of run", "x");
  store.storeEditFailure(1, 0, "name", "tag", "qualifier");
  EXPECT_EQ(store.lostRows(), 2);
  EXPECT_TRUE(store.failed());
  EXPECT_FALSE(store.failure().empty());
  store.close();
}

}  // namespace
