// The fault seam: the n-th call of a kind fails, and only while armed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "database/sqlite_database.h"
#include "platform/fault_seam.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using quillark::db::Connection;
using quillark::db::OpenMode;
using quillark::db::Statement;
using quillark::db::Step;
using quillark::fault::ScopedFault;
using quillark::fault::Site;
namespace fault = quillark::fault;
using testing_support::TempDir;

// Runs four counted SQLite calls: exec, prepare, step, step.  Answers
// which of them succeeded, as a text of '+' and '-'.
std::string fourCalls(Connection& db) {
  std::string outcome;
  // IF NOT EXISTS lets the same connection go through this function once per case without failing
  // on a table that is already there.
  outcome += db.execute("CREATE TABLE IF NOT EXISTS t(x);") ? '+' : '-';
  Statement insert(db, "INSERT INTO t VALUES(1);");
  outcome += insert.ok() ? '+' : '-';
  outcome += insert.step() == Step::kDone ? '+' : '-';
  // A statement that was stepped must be reset before it runs again. The reset is not a counted
  // call: the cases below expect a total of four.
  insert.reset();
  outcome += insert.step() == Step::kDone ? '+' : '-';
  return outcome;
}

TEST(FaultSeam, TheNthSqliteCallFailsWithAnIoError) {
  TempDir dir;
  Connection db;
  ASSERT_TRUE(db.open(dir.file("f.db"), OpenMode::kCreate));
  const struct {
    // Calls count from 1. With 0 nothing fails although calls are still counted, and 9 lies past
    // the fourth call, so both expect "++++".
    long n;
    // A sticky fault also fails the calls after the n-th: with n = 3 the outcome is "++--" instead
    // of "++-+".
    bool sticky;
    const char* outcome;
  } cases[] = {
      {0, false, "++++"}, {1, false, "-+++"}, {3, false, "++-+"},
      {4, false, "+++-"}, {3, true, "++--"},  {9, false, "++++"},
  };
  for (const auto& c : cases) {
    // A new ScopedFault in each round starts the count from zero, so the total is four for every
    // case.
    ScopedFault armed(Site::kSqlite, c.n, c.sticky);
    EXPECT_EQ(fourCalls(db), c.outcome) << c.n;
    EXPECT_EQ(fault::callCount(Site::kSqlite), 4) << c.n;
    EXPECT_EQ(fault::callCount(Site::kFileOpen), 0);
    // In the case "++-+" the last call succeeds after the failure, so the kept reason must survive
    // a later success.
    if (std::string(c.outcome).find('-') != std::string::npos) {
      EXPECT_EQ(db.error(), "disk I/O error") << c.n;
    }
  }
  // Disarmed, nothing fails and nothing is counted.
  fault::arm(Site::kSqlite, 0);
  fault::disarm();
  EXPECT_EQ(fourCalls(db), "++++");
  EXPECT_EQ(fault::callCount(Site::kSqlite), 0);
}

TEST(FaultSeam, AnInjectedOpenFailureLeavesNothingOpen) {
  TempDir dir;
  Connection db;
  {
    ScopedFault armed(Site::kSqlite, 1);
    EXPECT_FALSE(db.open(dir.file("o.db"), OpenMode::kCreate));
    EXPECT_EQ(fault::injected(), 1);
  }
  EXPECT_FALSE(db.isOpen());
  // The same object opens the same path once the fault's scope has ended, so the failed open did
  // not spoil the connection.
  EXPECT_TRUE(db.open(dir.file("o.db"), OpenMode::kCreate));
}

TEST(FaultSeam, TheNthFileOpenFails) {
  TempDir dir;
  const std::string path = dir.file("x.txt");
  ScopedFault armed(Site::kFileOpen, 2);
  std::FILE* first = quillark::platform::openFile(path.c_str(), "wb");
  // The first call has made the file, so only the fault can explain this null; the identical third
  // call succeeds.
  std::FILE* second = quillark::platform::openFile(path.c_str(), "rb");
  std::FILE* third = quillark::platform::openFile(path.c_str(), "rb");
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  for (std::FILE* f : {first, third})
    if (f != nullptr) std::fclose(f);
  EXPECT_EQ(fault::callCount(Site::kFileOpen), 3);
  EXPECT_EQ(fault::callCount(Site::kSqlite), 0);
}

// On some platforms fopen opens a directory for reading without complaint, so a plain fopen would
// not give this answer everywhere.
TEST(PlatformOpenFile, ADirectoryIsNoFile) {
  TempDir dir;
  EXPECT_EQ(quillark::platform::openFile(dir.path().c_str(), "rb"), nullptr);
  EXPECT_EQ(quillark::platform::openFile(dir.file("missing").c_str(), "rb"), nullptr);
}

}  // namespace
