// Ew_BeginTrans / Ew_CommitTrans: nesting, and that a bracket really holds the
// metafile still (a writer beside the engine cannot commit while it is open).
#include <sqlite3.h>

#include "core_fixture.h"

namespace core_tests {
namespace {

using TransactionTest = CoreTest;

// Tries to change the metafile through a connection of its own, as another
// program would; SQLITE_BUSY while a reader holds the file.
int writeBeside(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return SQLITE_CANTOPEN;
  }
  int rc = sqlite3_exec(db,
                        "UPDATE EE_MetafileInfo SET Value = Value || '+' "
                        "WHERE Key = 'Comment'",
                        nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc;
}

TEST_F(TransactionTest, BracketsNestAndHoldTheMetafile) {
  ASSERT_EQ(0, lib().Ew_BeginTrans(handle_));
  ASSERT_EQ(0, lib().Ew_BeginTrans(handle_));
  EXPECT_EQ(SQLITE_BUSY, writeBeside(meta_->path()));
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "c", "SELECT Value FROM "
                                     "EE_MetafileInfo WHERE Key = 'Comment'"));
  ASSERT_EQ(0, lib().Ew_CommitTrans(handle_));
  EXPECT_EQ(SQLITE_BUSY, writeBeside(meta_->path()));  // still the outer one
  ASSERT_EQ(0, lib().Ew_CommitTrans(handle_));
  EXPECT_EQ(SQLITE_OK, writeBeside(meta_->path()));

  EXPECT_EQ(-1, lib().Ew_CommitTrans(handle_));
  EXPECT_EQ("Ew_CommitTrans without Ew_BeginTrans", onlyError());
}

TEST_F(TransactionTest, ExitRollsBackAnOpenBracket) {
  ASSERT_EQ(0, lib().Ew_BeginTrans(handle_));
  ASSERT_EQ(0, lib().Edit_Exit(handle_));
  handle_ = -1;
  EXPECT_EQ(SQLITE_OK, writeBeside(meta_->path()));
}

}  // namespace
}  // namespace core_tests
