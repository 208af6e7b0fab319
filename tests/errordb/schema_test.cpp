// The error database file: its schema text byte for byte, a fresh file per
// run, the run's connection and transaction.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "errordb/table_rows.h"
#include "layer/error_rows.h"
#include "layer/quillarklayer.h"
#include "layer/run_state.h"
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

// The three indexes follow the tables they cover, and the rowid order of sqlite_master shows that
// creation order in a fresh file. A reordered statement therefore fails here even when its text is
// unchanged.
TEST(ErrorDatabaseSchema, TenStatementsByteForByte) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db");
  quillark::EditsLayer::createErrorDatabase(path);

  const std::string errorRecords = expectedErrorRecords();
  // The length guards the helper itself: 40 characters of head, 10 pairs of 23 for the one-digit
  // numbers, 30 pairs of 25 for the two-digit ones and 19 of tail make 40 + 230 + 750 + 19 = 1039.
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
  // The loop below indexes expected by row, and that array has ten entries, so a different count
  // has to stop the test here.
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

// Creation is tried over two kinds of leftover: a file SQLite cannot read, and a valid database
// holding a row. Both must give way to a new empty schema.
TEST(ErrorDatabaseSchema, CreationReplacesAnEarlierRunsFile) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db");
  ASSERT_TRUE(testing_support::writeFile(path, "not a database at all"));
  quillark::EditsLayer::createErrorDatabase(path);
  {
    // The connection lives only in this block, so it is gone before the file is created a second
    // time.
    errordb_test::Db db = errordb_test::openDb(path);
    ASSERT_TRUE(db);
    ASSERT_EQ(errordb_test::exec(db.get(), "INSERT INTO editrun VALUES('old', 'run');"), "");
  }
  quillark::EditsLayer::createErrorDatabase(path);
  EXPECT_TRUE(errordb_test::tableRows(path, "editrun").empty());
  // Ten entries again, not twenty: the schema was not added to an existing one.
  EXPECT_EQ(query(errordb_test::openDb(path).get(), "SELECT count(*) FROM sqlite_master;"),
            (std::vector<Row>{Row{errordb_test::integer(10)}}));
}

TEST(ErrorDatabaseConnection, RowsOfTheTransactionReachTheFileAtItsEnd) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db");
  quillark::EditsLayer::createErrorDatabase(path);
  quillark::EditsLayer layer;
  // The run is built on the layer, so the layer is declared first and destroyed last.
  quillark::Run run{layer};
  run.openErrorDatabase(path);
  ASSERT_TRUE(run.errorDb.isOpen());
  ASSERT_NE(run.errorRows, nullptr);
  ASSERT_TRUE(run.beginErrorTransaction());
  run.storeRunItem("Start of run", "x");
  // Another connection does not see the uncommitted row.
  EXPECT_TRUE(errordb_test::tableRows(path, "editrun").empty());
  run.endErrorTransaction();
  EXPECT_EQ(errordb_test::tableRows(path, "editrun").size(), 1u);
  run.closeErrorDatabase();
  EXPECT_FALSE(run.errorDb.isOpen());
  EXPECT_EQ(run.errorRows, nullptr);
  // Closing twice, and writing without a connection, do no harm.
  run.closeErrorDatabase();
  run.storeRunItem("lost", "row");
  EXPECT_FALSE(run.beginErrorTransaction());
  run.endErrorTransaction();
}

// The run's file is written without a journal on disk; a run stopped after
// a clean record still keeps it with its transaction rolled back, also when
// the rows outgrew the page cache and were partly written to the file.
TEST(ErrorDatabaseConnection, ARunDatabaseRolledBackHoldsWhatItHeldBefore) {
  testing_support::TempDir dir;
  const std::string path = dir.file("errors.db.new");
  {
    quillark::EditsLayer layer;
    quillark::Run run{layer};
    // This call both creates the file and opens the run's connection to it, as the writes below
    // need no openErrorDatabase.
    ASSERT_TRUE(run.createRunDatabase(path));
    // Stored before the transaction begins, so this row is committed on its own and must survive
    // the rollback.
    run.storeSortedIdentifiers({1}, {1});
    ASSERT_TRUE(run.beginErrorTransaction());
    const std::string value(100000, 'v');
    // 300 rows of 100,000 characters put about 30 MB into one transaction.
    for (int i = 0; i < 300; ++i) run.storeRunItem("row", value);
    EXPECT_FALSE(run.storageFailed());
    // Closing without endErrorTransaction is what rolls the open transaction back.
    run.closeErrorDatabase();
  }
  errordb_test::Db db = errordb_test::openDb(path);
  ASSERT_TRUE(db);
  // integrity_check answers the single row "ok" only when it finds no damage, so pages already
  // written to the file must have been undone properly.
  EXPECT_EQ(query(db.get(), "PRAGMA integrity_check;"),
            (std::vector<Row>{Row{text("ok")}}));
  EXPECT_TRUE(errordb_test::tableRows(db.get(), "editrun").empty());
  EXPECT_EQ(errordb_test::tableRows(db.get(), "sortedrecidentifiers").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

TEST(ErrorDatabaseConnection, AFileThatCannotBeOpenedCountsEveryLostRowWithItsReason) {
  testing_support::TempDir dir;
  quillark::EditsLayer layer;
  quillark::Run run{layer};
  // SQLite creates a missing file but not a missing folder, so this open fails.
  run.openErrorDatabase(dir.file("missing-folder") + "/errors.db");
  EXPECT_FALSE(run.errorDb.isOpen());
  EXPECT_FALSE(run.beginErrorTransaction());
  run.storeRunItem("Start of run", "x");
  run.storeEditFailure(1, 0, "name", "tag", "qualifier");
  // After a failed open the writer object still exists to count losses, whereas after
  // closeErrorDatabase it is null.
  ASSERT_NE(run.errorRows, nullptr);
  // One run item and one edit failure make two; the refused transaction is not counted as a row.
  EXPECT_EQ(run.errorRows->failedRows(), 2);
  EXPECT_TRUE(run.storageFailed());
  EXPECT_FALSE(run.storageFailure().empty());
  run.closeErrorDatabase();
}

}  // namespace
