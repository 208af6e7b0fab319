// The fault sweep: a small run whose n-th SQLite call, n-th file open or n-th
// file removal fails, for every n the run makes.  Whatever fails, the run never
// crashes or leaks (memory, or a file, connection or lock left open), never
// answers 0 when a row, the database or a report was lost, and leaves in place
// either a complete new database or the previous one untouched, with no
// temporary file behind.
#include <filesystem>
#include <string>

#include "run/run_fixture.h"
#include "support/open_descriptors.h"

namespace {

using namespace run_test;
using quillark::fault::ScopedFault;
using quillark::fault::Site;
namespace fault = quillark::fault;
namespace fs = std::filesystem;

// What a complete database of the sweep's run holds.
std::string contents() {
  return scalar("SELECT value FROM editrun WHERE key = 'Processed Records'") + "/" +
         scalar("SELECT count(*) FROM errorrecs") + "/" +
         scalar("SELECT count(*) FROM editfailures") + "/" +
         scalar("SELECT count(*) FROM editfields") + "/" +
         scalar("SELECT count(*) FROM editerrors") + "/" +
         scalar("SELECT count(*) FROM editsummaries") + "/" +
         scalar("SELECT count(*) FROM editrun");
}

class FaultSweepTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    writeData(8, 0.5);
    request.reportOptions.reportSelection = QUILLARK_SELECT_BOTH;
    request.reportOptions.reportFileName = detailed.c_str();
    request.reportOptions.summaryFileName = summary.c_str();
    request.reportOptions.linesPerPage = 60;
  }
  void TearDown() override {
    RunTest::TearDown();
    std::error_code ec;
    fs::remove_all(errorDatabaseFolder(), ec);
  }

  void sweep(Site site) {
    ASSERT_EQ(layer.run(request), 0);
    const std::string complete = contents();
    fault::arm(site, 0);
    ASSERT_EQ(layer.run(request), 0);
    const long calls = fault::callCount(site);
    fault::disarm();
    ASSERT_GT(calls, 0);
    for (long n = 1; n <= calls; ++n) {
      std::error_code ec;
      fs::remove(detailed, ec);
      fs::remove(summary, ec);
      const std::string before = testing_support::readFile(errorDatabasePath());
      int result;
      long injected;
      const int descriptors = testing_support::openDescriptors();
      {
        ScopedFault armed(site, n);
        result = layer.run(request);
        injected = fault::injected();
      }
      const int status = layer.status();
      SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) +
                   ": result " + std::to_string(result) + ", status " +
                   std::to_string(status) + ", " +
                   ::testing::PrintToString(layer.messages()));
      EXPECT_EQ(probe.openHandles(), 0);
      // Every file, connection and lock the run opened it also closed.
      EXPECT_EQ(testing_support::openDescriptors(), descriptors);
      EXPECT_FALSE(fileExists(errorDatabasePath() + ".new"));
      EXPECT_FALSE(fileExists(errorDatabasePath() + ".new-journal"));
      if (result == 0) {
        // Nothing was lost: the database is complete, the reports are there.
        EXPECT_EQ(status, 2);
        EXPECT_EQ(contents(), complete);
        EXPECT_TRUE(fileExists(detailed));
        EXPECT_TRUE(fileExists(summary));
        // Only a lock file that cannot be made is harmless: the run goes on
        // without one.
        if (injected > 0) {
          EXPECT_EQ(site, Site::kFileOpen);
        }
      } else {
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(layer.messages().empty());
      }
      if (status == 4) {
        EXPECT_EQ(testing_support::readFile(errorDatabasePath()), before);
        EXPECT_FALSE(fileExists(detailed));
        EXPECT_FALSE(fileExists(summary));
      }
    }
  }

  std::string detailed = dir.file("sweep.txt");
  std::string summary = dir.file("sweep_summary.txt");
};

TEST_F(FaultSweepTest, EveryFailingSqliteCallIsTold) { sweep(Site::kSqlite); }

TEST_F(FaultSweepTest, EveryFailingFileOpenIsTold) { sweep(Site::kFileOpen); }

TEST_F(FaultSweepTest, EveryFailingFileRemovalIsTold) { sweep(Site::kFileRemove); }

}  // namespace
