// The library's outside face as a host sees it: loaded by name, every call
// through the exported entry points.  The engine is loaded by the test as
// well, to count and fail its calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "personnel_data.h"
#include "platform/library_files.h"
#include "platform/platform.h"
#include "support/orven_library.h"
#include "support/one_at_a_time.h"
#include "support/sample_metafile.h"
#include "cli/host/quillark_library.h"
#include "support/temp_dir.h"

using testing_support::OrvenLibrary;
using quillark_host::QuillarkLibrary;
using testing_support::TempDir;

namespace {

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lib.loaded());
    ASSERT_TRUE(lib.missing().empty());
    ASSERT_TRUE(engine->loaded());
    ASSERT_EQ(testing_support::buildSampleMetafile(metafile), "");
    engine->resetFaults();
  }
  void TearDown() override {
    lib.Uninitialize_API();
    if (engine) engine->resetFaults();
  }

  // A run with the given data file and metafile and nothing else.
  int run(const char* dataFile, const char* metafile) {
    return lib.RunORVEN("config", dataFile, metafile, "meta", "LAYOUT",
                        nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0, 0,
                        0, 0, 0, quillark_host::noReports(), nullptr);
  }

  QuillarkLibrary lib;
  TempDir dir;
  std::string metafile = dir.file("personnel.meta");
  std::unique_ptr<OrvenLibrary> engine = std::make_unique<OrvenLibrary>();
};

TEST_F(ApiTest, ExportsAreFoundByNameAndOrdinal) {
  const struct {
    int ordinal;
    const char* name;
  } exports[] = {
#define QL_ROW(ordinal, name) {ordinal, #name},
      QUILLARK_EXPORTS(QL_ROW)
#undef QL_ROW
  };
  for (const auto& e : exports) {
    void* byName = lib.byName(e.name);
    EXPECT_NE(byName, nullptr) << e.name;
    if (quillark::platform::kWindows) {
      EXPECT_EQ(lib.byOrdinal(e.ordinal), byName) << e.name;
    }
  }
  // Decorated names must not leak into the export table.
  EXPECT_EQ(lib.byName("RunORVEN@116"), nullptr);
  EXPECT_EQ(lib.byName("_RunORVEN@116"), nullptr);
  EXPECT_STREQ(lib.GetLibraryVersion(), "1.0.1.45");
  EXPECT_EQ(lib.GetLibraryVersion(), lib.GetLibraryVersion());
}

TEST_F(ApiTest, EverythingAnswersBeforeInitialisation) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(lib.GetORVENRunStatus(), -1);
  EXPECT_EQ(lib.GetErrorMessageCount(), -1);
  EXPECT_EQ(lib.GetErrorMessage(0, buffer, sizeof buffer), -1);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(lib.OpenMetafile("anything"), -1);
  EXPECT_EQ(lib.CloseMetafile(), -1);
  EXPECT_EQ(run("data", "meta"), -1);
  lib.HaltORVEN();
  EXPECT_EQ(lib.Uninitialize_API(), 0);
  EXPECT_EQ(lib.GetORVENRunStatus(), -1);
  // None of that may have touched the engine.
  EXPECT_EQ(engine->callCount(nullptr), 0);
}

TEST_F(ApiTest, InitialiseTwiceKeepsTheFirstLayer) {
  ASSERT_EQ(lib.Initialize_API(), 0);
  EXPECT_EQ(lib.GetORVENRunStatus(), 0);
  EXPECT_EQ(lib.GetErrorMessageCount(), 0);
  ASSERT_EQ(run(nullptr, "missing.meta"), -1);  // leaves one message
  EXPECT_EQ(lib.Initialize_API(), 0);
  EXPECT_EQ(lib.messages(), std::vector<std::string>{"Could not initialize metafile."});
  EXPECT_EQ(lib.GetORVENRunStatus(), 4);
}

TEST_F(ApiTest, CloseWithNothingOpenCallsNoEngineFunction) {
  ASSERT_EQ(lib.Initialize_API(), 0);
  engine->resetFaults();
  EXPECT_EQ(lib.CloseMetafile(), 0);
  EXPECT_EQ(lib.CloseMetafile(), 0);
  EXPECT_EQ(engine->callCount(nullptr), 0);
}

TEST_F(ApiTest, OpenOfARejectedMetafileAddsNoMessage) {
  ASSERT_EQ(lib.Initialize_API(), 0);
  EXPECT_EQ(lib.OpenMetafile(dir.file("no-such.meta").c_str()), -1);
  EXPECT_EQ(lib.GetErrorMessageCount(), 0);
  EXPECT_EQ(lib.OpenMetafile(nullptr), -1);
  // Nothing is open, so closing needs no engine call.
  engine->resetFaults();
  EXPECT_EQ(lib.CloseMetafile(), 0);
  EXPECT_EQ(engine->callCount("Edit_Exit"), 0);
}

TEST_F(ApiTest, OpenAndCloseTheHostsMetafile) {
  ASSERT_EQ(lib.Initialize_API(), 0);
  ASSERT_EQ(lib.OpenMetafile(metafile.c_str()), 0);
  EXPECT_EQ(lib.GetErrorMessageCount(), 0);
  engine->resetFaults();
  // A run works beside it, with a handle of its own.
  EXPECT_EQ(run(nullptr, metafile.c_str()), -1);
  EXPECT_EQ(lib.messages(), std::vector<std::string>{"Data file name is NULL."});
  EXPECT_EQ(engine->callCount("Edit_Initialize"), 1);
  EXPECT_EQ(engine->callCount("Edit_Exit"), 1);
  EXPECT_EQ(lib.CloseMetafile(), 0);
  EXPECT_EQ(engine->callCount("Edit_Exit"), 2);
  EXPECT_EQ(lib.CloseMetafile(), 0);
  EXPECT_EQ(engine->callCount("Edit_Exit"), 2);
}

TEST_F(ApiTest, RefusedCloseIsReportedAndRetried) {
  ASSERT_EQ(lib.Initialize_API(), 0);
  ASSERT_EQ(lib.OpenMetafile(metafile.c_str()), 0);
  engine->Orven_TestControl(ORVEN_TEST_FAIL_NTH, "Edit_Exit", 1, "refused");
  EXPECT_EQ(lib.CloseMetafile(), -1);
  EXPECT_EQ(lib.GetErrorMessageCount(), 0);
  EXPECT_EQ(lib.CloseMetafile(), 0);
  EXPECT_EQ(engine->callCount("Edit_Exit"), 2);
}

TEST_F(ApiTest, GetErrorMessageIndexAndBufferCases) {
  ASSERT_EQ(lib.Initialize_API(), 0);
  ASSERT_EQ(run(nullptr, metafile.c_str()), -1);
  ASSERT_EQ(lib.GetErrorMessageCount(), 1);
  EXPECT_EQ(lib.GetORVENRunStatus(), 4);

  char buffer[40];
  const struct {
    int index;
    int size;
    int result;
    const char* text;  // null: the buffer must be untouched
  } cases[] = {
      {1, 40, -1, nullptr},   // index equal to the count
      {-1, 40, -1, nullptr},  // negative index
      {0, 0, -1, nullptr},    // no room for the terminator
      {0, -3, -1, nullptr},
      {0, 1, 0, ""},
      {0, 5, 0, "Data"},
      {0, 23, 0, "Data file name is NULL"},  // the text's length exactly
      {0, 24, 0, "Data file name is NULL."},  // the text and its terminator
      {0, 40, 0, "Data file name is NULL."},
  };
  for (const auto& c : cases) {
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(lib.GetErrorMessage(c.index, buffer, c.size), c.result)
        << c.index << "/" << c.size;
    if (c.text == nullptr) {
      EXPECT_EQ(buffer[0], 'x') << c.index << "/" << c.size;
    } else {
      EXPECT_STREQ(buffer, c.text);
      // The rest of the given size is zero-filled, nothing beyond it touched.
      for (int i = static_cast<int>(std::strlen(c.text)); i < c.size; ++i)
        EXPECT_EQ(buffer[i], '\0');
      if (c.size < static_cast<int>(sizeof buffer)) {
        EXPECT_EQ(buffer[c.size], 'x');
      }
    }
  }
  EXPECT_EQ(lib.GetErrorMessage(0, nullptr, 10), -1);
}

TEST_F(ApiTest, CountsOfZeroOrLessLeaveTheArraysUnread) {
  ASSERT_EQ(lib.Initialize_API(), 0);
  // Null arrays with counts of 0 and below: none of them may be touched.
  for (int count : {0, -1, -100}) {
    EXPECT_EQ(lib.RunORVEN("config", nullptr, metafile.c_str(), "meta",
                           "PERSONNEL", nullptr, count, nullptr, count, nullptr,
                           count, 0, nullptr, count, 0, 0, 0, 0,
                           quillark_host::noReports(), nullptr),
              -1);
    EXPECT_EQ(lib.messages(), std::vector<std::string>{"Data file name is NULL."});
  }
}

TEST_F(ApiTest, UninitialiseReleasesTheEngineAndInitialiseLoadsItAgain) {
  // The test's own reference would keep the engine loaded: this test relies
  // on the library's reference alone.
  engine.reset();
  using quillark::platform::isModuleLoaded;
  ASSERT_FALSE(isModuleLoaded(quillark::platform::kEngineLibraryFile));
  ASSERT_EQ(lib.Initialize_API(), 0);
  EXPECT_TRUE(isModuleLoaded(quillark::platform::kEngineLibraryFile));
  ASSERT_EQ(lib.Uninitialize_API(), 0);
  EXPECT_FALSE(isModuleLoaded(quillark::platform::kEngineLibraryFile));
  EXPECT_EQ(lib.GetORVENRunStatus(), -1);
  ASSERT_EQ(lib.Initialize_API(), 0);
  EXPECT_TRUE(isModuleLoaded(quillark::platform::kEngineLibraryFile));
  EXPECT_EQ(lib.GetErrorMessageCount(), 0);
}

}  // namespace

namespace {

// A run of the personnel sample through the exports: both edit sets, no
// report files.
int runPersonnel(QuillarkLibrary& lib, const std::string& dataFile,
                 const std::string& metafile, QuillarkProgressCallback progress = nullptr) {
  const char* sets[] = {"PERS_CORE", "PERS_AUDIT"};
  const int identifiers[] = {1, 2};
  return lib.RunORVEN("config", dataFile.c_str(), metafile.c_str(), "meta",
                      "PERSONNEL", sets, 2, identifiers, 2, nullptr, 0, 0,
                      nullptr, 0, 0, 10000000, 0, 0, quillark_host::noReports(),
                      progress);
}

// A progress callback that holds the run at its first report until another
// thread has asked it to halt: the halt then lands in the middle of the
// file on any machine, however loaded.
std::promise<void>* g_running = nullptr;
std::shared_future<void> g_haltAsked;
void holdUntilHaltAsked(int, int, int, int, int, double) {
  if (g_running == nullptr) return;
  g_running->set_value();
  g_running = nullptr;
  g_haltAsked.wait();
}

TEST_F(ApiTest, NullArraysWithPositiveCountsAreRefusedByName) {
  ASSERT_EQ(lib.Initialize_API(), 0);
  const char* sets[] = {"PERS_CORE", "PERS_AUDIT", "PERS_CORE"};
  const int numbers[] = {1, 2, 3};
  const EditOption options[] = {{2, 1, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0}};
  const struct {
    const char** sets;
    const int* identifiers;
    const int* sorted;
    const EditOption* options;
    const char* message;
  } cases[] = {
      {nullptr, numbers, numbers, options, "Edit set tag list is NULL."},
      {sets, nullptr, numbers, options, "Identifier tag list is NULL."},
      {sets, numbers, nullptr, options, "Sorted identifier tag list is NULL."},
      {sets, numbers, numbers, nullptr, "Edit option list is NULL."},
  };
  for (const auto& c : cases) {
    engine->resetFaults();
    EXPECT_EQ(lib.RunORVEN("config", "data", metafile.c_str(), "meta", "PERSONNEL",
                           c.sets, 3, c.identifiers, 3, c.sorted, 3, 0, c.options,
                           3, 0, 0, 0, 0, quillark_host::noReports(), nullptr),
              -1);
    EXPECT_EQ(lib.GetORVENRunStatus(), 4);
    EXPECT_EQ(lib.messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(engine->callCount(nullptr), 0) << c.message;
  }
}

TEST_F(ApiTest, StatusAndHaltFromOtherThreadsDuringARun) {
  ASSERT_EQ(lib.Initialize_API(), 0);
  const std::string data = dir.file("personnel.dat");
  ASSERT_TRUE(orven_samples::writePersonnelData(data, 100000, 0.2, 3));
  std::atomic<bool> done{false};
  std::atomic<int> polls{0};
  // One thread only watches; the other waits for the run and halts it.
  std::thread watcher([&] {
    do {
      const int status = lib.GetORVENRunStatus();
      EXPECT_TRUE(status == 0 || status == 1 || status == 3) << status;
      ++polls;
    } while (!done);
  });
  std::promise<void> running, haltAsked;
  g_running = &running;
  g_haltAsked = haltAsked.get_future().share();
  std::thread halter([&] {
    running.get_future().wait();
    EXPECT_EQ(lib.GetORVENRunStatus(), 1);
    lib.HaltORVEN();
    haltAsked.set_value();
  });
  EXPECT_EQ(runPersonnel(lib, data, metafile, holdUntilHaltAsked), 0);
  done = true;
  watcher.join();
  halter.join();
  EXPECT_EQ(lib.GetORVENRunStatus(), 3);
  EXPECT_GT(polls.load(), 0);
}

TEST_F(ApiTest, TwoThreadsCallingRunAtOnceRunOneAtATime) {
  ASSERT_EQ(lib.Initialize_API(), 0);
  const std::string data = dir.file("personnel.dat");
  ASSERT_TRUE(orven_samples::writePersonnelData(data, 5000, 0.2, 3));
  int results[2] = {1, 1};
  std::thread first([&] { results[0] = runPersonnel(lib, data, metafile); });
  std::thread second([&] { results[1] = runPersonnel(lib, data, metafile); });
  first.join();
  second.join();
  EXPECT_TRUE(testing_support::ranOneAtATime(results[0], results[1]))
      << results[0] << " " << results[1];
  EXPECT_EQ(lib.GetORVENRunStatus(), 2);
  EXPECT_EQ(lib.GetErrorMessageCount(), 0);
}

}  // namespace
