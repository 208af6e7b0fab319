// The error database file: its schema text byte for byte, a fresh file per
// run, the run's connection and transaction.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "errordb/table_rows.h"
#include "layer/error_rows.h"
#include "layer/quillarklayer.h"
#include "support/temp_dir.h"

namespace {

using errordb_test::query;
using errordb_test::Row;
using errordb_test::text;

// The errorrecs table text, written out by its rule.
std::string expectedErrorRecords() {
  std::string sql = "CREATE TABLE errorrecs( recnum INTEGER, ";
  for (int n = 0; n < 40; ++n)
    sql += "id" + std::to_string(n) + " TEXT, id" + std::to_string(n) + "val TEXT, ";
  return sql + "errcount INTEGER );";
}

TEST(ErrorDatabaseSchema, TenStatementsByteForByte) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db");
  quillark::EditsLayer::createErrorDatabase(path);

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
  ASSERT_EQ(rows.size(), 10u);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string sql = expected[i][1];
    sql.pop_back();
    EXPECT_EQ(rows[i], (Row{text(expected[i][0]), text(sql)})) << "statement " << i + 1;
  }
  // Every table starts empty.
  for (const char* table : {"editrun", "errorrecs", "sortedrecidentifiers", "editfailures",
                            "editfields", "editerrors", "editsummaries"})
    EXPECT_TRUE(errordb_test::tableRows(db.get(), table).empty()) << table;
}

TEST(ErrorDatabaseSchema, CreationReplacesAnEarlierRunsFile) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db");
  ASSERT_TRUE(testing_support::writeFile(path, "not a database at all"));
  quillark::EditsLayer::createErrorDatabase(path);
  {
    errordb_test::Db db = errordb_test::openDb(path);
    ASSERT_TRUE(db);
    ASSERT_EQ(errordb_test::exec(db.get(), "INSERT INTO editrun VALUES('old', 'run');"), "");
  }
  quillark::EditsLayer::createErrorDatabase(path);
  EXPECT_TRUE(errordb_test::tableRows(path, "editrun").empty());
  EXPECT_EQ(query(errordb_test::openDb(path).get(), "SELECT count(*) FROM sqlite_master;"),
            (std::vector<Row>{Row{errordb_test::integer(10)}}));
}

TEST(ErrorDatabaseConnection, RowsOfTheTransactionReachTheFileAtItsEnd) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db");
  quillark::EditsLayer::createErrorDatabase(path);
  quillark::EditsLayer layer;
  layer.openErrorDatabase(path);
  ASSERT_TRUE(layer.errorDb.isOpen());
  ASSERT_NE(layer.errorRows, nullptr);
  ASSERT_TRUE(layer.beginErrorTransaction());
  layer.storeRunItem("Start of run", "x");
  // Another connection does not see the uncommitted row.
  EXPECT_TRUE(errordb_test::tableRows(path, "editrun").empty());
  layer.endErrorTransaction();
  EXPECT_EQ(errordb_test::tableRows(path, "editrun").size(), 1u);
  layer.closeErrorDatabase();
  EXPECT_FALSE(layer.errorDb.isOpen());
  EXPECT_EQ(layer.errorRows, nullptr);
  // Closing twice, and writing without a connection, do no harm.
  layer.closeErrorDatabase();
  layer.storeRunItem("lost", "row");
  EXPECT_FALSE(layer.beginErrorTransaction());
  layer.endErrorTransaction();
}

// The run's file is written without a journal on disk; a run stopped after
// a clean record still keeps it with its transaction rolled back, also when
// the rows outgrew the page cache and were partly written to the file.
TEST(ErrorDatabaseConnection, ARunDatabaseRolledBackHoldsWhatItHeldBefore) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db.new");
  {
    quillark::EditsLayer layer;
    ASSERT_TRUE(layer.createRunDatabase(path));
    layer.storeSortedIdentifiers({1}, {1});
    ASSERT_TRUE(layer.beginErrorTransaction());
    const std::string value(100000, 'v');
    for (int i = 0; i < 300; ++i) layer.storeRunItem("row", value);
    EXPECT_FALSE(layer.storageFailed());
    layer.closeErrorDatabase();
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
  quillark::EditsLayer layer;
  layer.openErrorDatabase(dir.file("missing-folder") + "/errors.db");
  EXPECT_FALSE(layer.errorDb.isOpen());
  EXPECT_FALSE(layer.beginErrorTransaction());
  layer.storeRunItem("Start of run", "x");
  layer.storeEditFailure(1, 0, "name", "tag", "qualifier");
  ASSERT_NE(layer.errorRows, nullptr);
  EXPECT_EQ(layer.errorRows->failedRows(), 2);
  EXPECT_TRUE(layer.storageFailed());
  EXPECT_FALSE(layer.storageFailure().empty());
  layer.closeErrorDatabase();
}

}  // namespace
