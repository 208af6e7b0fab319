// The SQLite module: what each owner answers on success and on failure, and
// the reason it keeps.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "database/error_schema.h"
#include "database/sqlite_database.h"
#include "platform/fault_seam.h"
#include "support/temp_dir.h"

namespace {

using quillark::db::Connection;
using quillark::db::OpenMode;
using quillark::db::Statement;
using quillark::db::Step;
using quillark::db::Transaction;
using testing_support::TempDir;

// Looks through the C runtime and opens for reading only, so the check cannot itself create the
// file it asks about.
bool exists(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file != nullptr) std::fclose(file);
  return file != nullptr;
}

// Answers the first column of the first row. A query that cannot be prepared or gives no row
// answers -1, so a broken query is not mistaken for a count of 0.
long long count(Connection& db, const char* sql) {
  Statement query(db, sql);
  return query.step() == Step::kRow ? query.columnInt64(0) : -1;
}

TEST(SqliteConnection, OpenModesCreateOnlyWhenAsked) {
  TempDir dir;
  const std::string path = dir.file("made.db");
  Connection db;
  EXPECT_FALSE(db.open(path, OpenMode::kReadOnly));
  EXPECT_FALSE(db.isOpen());
  EXPECT_FALSE(db.error().empty());
  EXPECT_FALSE(db.open(path, OpenMode::kReadWrite));
  // Neither refused open may leave an empty file behind.
  EXPECT_FALSE(exists(path));
  ASSERT_TRUE(db.open(path, OpenMode::kCreate)) << db.error();
  // The read-only part below needs this table: without it the INSERT would fail for a missing
  // table and not for the open mode.
  ASSERT_TRUE(db.execute("CREATE TABLE t(x);"));
  db.close();
  EXPECT_TRUE(exists(path));

  ASSERT_TRUE(db.open(path, OpenMode::kReadOnly));
  // The open itself succeeds in read-only mode; the refusal comes with the first write, and its
  // reason is kept by the connection.
  EXPECT_FALSE(db.execute("INSERT INTO t VALUES(1);"));
  EXPECT_NE(db.error().find("readonly"), std::string::npos) << db.error();
}

TEST(SqliteConnection, AnEmptyPathIsNoDatabase) {
  // SQLite would open a private temporary database for it.
  Connection db;
  // kCreate is the mode that would make a missing file, so the refusal here is due to the path
  // alone.
  EXPECT_FALSE(db.open("", OpenMode::kCreate));
  EXPECT_FALSE(db.isOpen());
  // Using a connection that is not open is an ordinary failure with the module's own reason, since
  // there is no SQLite handle to ask for one.
  EXPECT_FALSE(db.execute("SELECT 1;"));
  EXPECT_EQ(db.error(), "no database connection");
}

TEST(SqliteConnection, AHostPathWithAnEightBitNameReachesThatFile) {
  // The name is the host's (the ANSI code page on Windows); the file SQLite
  // makes must carry the same name, seen through the C runtime.
  TempDir dir;
  // SQLite expects file names in UTF-8, and a lone E9 byte is not valid UTF-8, so handing the name
  // over unconverted can miss the file on Windows. The hex escape ends at the dot; a following hex
  // digit would have become part of it.
  const std::string path = dir.file("caf\xE9.db");
  Connection db;
  ASSERT_TRUE(db.open(path, OpenMode::kCreate)) << db.error();
  ASSERT_TRUE(db.execute("CREATE TABLE t(x);"));
  db.close();
  EXPECT_TRUE(exists(path));
}

TEST(SqliteConnection, FailuresKeepSqlitesReason) {
  TempDir dir;
  Connection db;
  ASSERT_TRUE(db.open(dir.file("e.db"), OpenMode::kCreate));
  EXPECT_FALSE(db.execute("NOT SQL;"));
  EXPECT_NE(db.error().find("syntax error"), std::string::npos) << db.error();
  // A constructor cannot return a failure, so ok() tells whether the prepare worked and the
  // connection holds the reason.
  Statement bad(db, "SELECT * FROM missing;");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(db.error(), "no such table: missing");
  // A statement that was never prepared still answers each call with a failure or an empty value,
  // so callers may go on without checking ok() first.
  EXPECT_EQ(bad.step(), Step::kError);
  EXPECT_FALSE(bad.bindInt(1, 1));
  EXPECT_EQ(bad.columnText(0), "");
}

TEST(SqliteStatement, StepsBindsAndReadsColumns) {
  TempDir dir;
  Connection db;
  ASSERT_TRUE(db.open(dir.file("s.db"), OpenMode::kCreate));
  ASSERT_TRUE(db.execute("CREATE TABLE t(n INTEGER, s TEXT);"));
  Statement insert(db, "INSERT INTO t VALUES(?1, ?2);");
  ASSERT_TRUE(insert.ok());
  // The length is given because the string would otherwise end at the NUL. The five bytes are a,
  // quote, b, NUL and c, and the quote shows that bound text needs no escaping.
  const std::string text("a'b\0c", 5);
  // The number does not fit in 32 bits, so a narrowing anywhere between bind and read would show.
  ASSERT_TRUE(insert.bindInt64(1, 5000000000LL));
  ASSERT_TRUE(insert.bindText(2, text));
  EXPECT_EQ(insert.step(), Step::kDone);
  // SQLite refuses to bind to a statement that was stepped and not reset, so without this the next
  // bind would fail for the wrong reason.
  insert.reset();
  EXPECT_FALSE(insert.bindInt(3, 0));  // no such parameter

  Statement rows(db, "SELECT n, s, NULL FROM t;");
  ASSERT_EQ(rows.step(), Step::kRow);
  EXPECT_EQ(rows.columnCount(), 3);
  EXPECT_EQ(rows.columnInt64(0), 5000000000LL);
  EXPECT_EQ(rows.columnText(1), "a'b");  // up to the first NUL byte
  // A NULL column and an index past the last column both read as an empty text, so the caller
  // cannot tell them apart by the value.
  EXPECT_EQ(rows.columnText(2), "");
  EXPECT_EQ(rows.columnText(3), "");
  EXPECT_EQ(rows.columnInt(-1), 0);
  EXPECT_EQ(rows.step(), Step::kDone);
}

TEST(SqliteTransaction, RowsStayOnlyWhenCommitted) {
  TempDir dir;
  Connection db;
  ASSERT_TRUE(db.open(dir.file("t.db"), OpenMode::kCreate));
  ASSERT_TRUE(db.execute("CREATE TABLE t(x);"));
  {
    // This one goes out of scope without a commit, and its destructor takes the row back.
    Transaction lost(db);
    ASSERT_TRUE(lost.ok());
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES(1);"));
  }
  EXPECT_EQ(count(db, "SELECT count(*) FROM t;"), 0);
  {
    Transaction kept(db);
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES(2);"));
    EXPECT_TRUE(kept.commit());
    // The second call finds no transaction and says so. The count of 1 below also shows that the
    // destructor undoes nothing after a commit.
    EXPECT_FALSE(kept.commit());  // committed once
  }
  EXPECT_EQ(count(db, "SELECT count(*) FROM t;"), 1);

  Connection closed;
  // With no open connection the transaction never begins, so commit() has nothing to end and
  // answers false.
  Transaction none(closed);
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(none.commit());
}

TEST(SqliteTransaction, AFailedCommitRollsBackAtOnce) {
  // A COMMIT that fails can leave the transaction open; its rows must be
  // gone at once, not only when the Transaction goes, since the caller
  // still holds the connection (and SQLite's write lock with it).
  struct Case {
    const char* name;
    bool seam;  // the fault seam fails the COMMIT; else SQLite refuses it
  };
  for (const Case& c : {Case{"the COMMIT failed by the fault seam", true},
                        Case{"a deferred foreign key that COMMIT refuses", false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Connection db;
    ASSERT_TRUE(db.open(dir.file("c.db"), OpenMode::kCreate));
    ASSERT_TRUE(db.execute("PRAGMA foreign_keys = ON;"
                           "CREATE TABLE parent(id INTEGER PRIMARY KEY);"
                           "CREATE TABLE child(p INTEGER REFERENCES parent(id)"
                           " DEFERRABLE INITIALLY DEFERRED);"));
    Transaction t(db);
    ASSERT_TRUE(t.ok());
    // A NULL reference satisfies the foreign key, so in the first case only the seam can fail the
    // COMMIT. The 7 has no parent row, so in the second case the COMMIT fails by itself.
    ASSERT_TRUE(db.execute(c.seam ? "INSERT INTO child VALUES(NULL);"
                                  : "INSERT INTO child VALUES(7);"))
        << db.error();
    bool committed;
    {
      // Armed after the INSERT so that the COMMIT is counted call 1. The fault is not sticky, so
      // the rollback that follows goes through; 0 fails nothing.
      quillark::fault::ScopedFault commitFails(quillark::fault::Site::kSqlite,
                                               c.seam ? 1 : 0);
      committed = t.commit();
    }
    EXPECT_FALSE(committed);
    EXPECT_FALSE(db.error().empty());
    // SQLite answers 1 here only outside a transaction. The Transaction object is still alive, so
    // the rollback came from commit() and not from the destructor.
    EXPECT_EQ(sqlite3_get_autocommit(db.handle()), 1) << db.error();
    EXPECT_EQ(count(db, "SELECT count(*) FROM child;"), 0);
    EXPECT_FALSE(t.commit());  // nothing left to commit
  }
}

TEST(ErrorSchema, MadeOnceAndNeverOverAnExistingDatabase) {
  TempDir dir;
  Connection db;
  ASSERT_TRUE(db.open(dir.file("errors.db"), OpenMode::kCreate));
  ASSERT_TRUE(quillark::db::createErrorSchema(db)) << db.error();
  for (const char* table : quillark::db::kErrorTables) {
    const std::string sql =
        std::string("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                    "AND name = '") + table + "';";
    EXPECT_EQ(count(db, sql.c_str()), 1) << table;
  }
  // There is no filter on the type, so indexes and other objects would count towards the 10 as
  // well as tables.
  EXPECT_EQ(count(db, "SELECT count(*) FROM sqlite_master;"), 10);
  // The second run stops at a table that exists instead of passing over it, so a caller learns
  // that the database was already made.
  EXPECT_FALSE(quillark::db::createErrorSchema(db));
  EXPECT_EQ(db.error(), "table editrun already exists");
}

}  // namespace
