// The test hook: injected faults and call counts.
#include "core_fixture.h"

namespace core_tests {
namespace {

using TestControlTest = CoreTest;

// Makes the simplest call the tests can plant a fault on: it needs no handle and leaves just a
// return code to look at. The version text is dropped. It goes through engine() because a free
// function cannot reach the fixture's lib().
int versionCall() {
  char buffer[64];
  return engine().Edit_GetEngineVersion(buffer, sizeof buffer);
}

TEST_F(TestControlTest, NthCallFailsOnceWithItsTextAlone) {
  int handle = -1;
  // A real failure comes first, so that any text it leaves behind would show up beside "third" in
  // the exact list compared below.
  EXPECT_EQ(-1, lib().Edit_Initialize(&handle, "core_missing.meta", nullptr, 0,
                                      nullptr));
  // With n = 3 the calls below return 0, 0, -1, 0, 0: the count starts when the fault is planted,
  // and the fault is spent once it has fired.
  ASSERT_EQ(0, lib().Orven_TestControl(ORVEN_TEST_FAIL_NTH,
                                       "Edit_GetEngineVersion", 3, "third"));
  EXPECT_EQ(0, versionCall());
  EXPECT_EQ(0, versionCall());
  EXPECT_EQ(-1, versionCall());
  EXPECT_EQ(std::vector<std::string>{"third"}, errors());
  EXPECT_EQ(0, versionCall());
  EXPECT_EQ(0, versionCall());

  // n = 1 is the very next call; other functions are not affected.
  ASSERT_EQ(0, lib().Orven_TestControl(ORVEN_TEST_FAIL_NTH, "Edit_Exit", 1,
                                       "exit refused"));
  // This call comes between the planting and Edit_Exit and does not use up the fault, since calls
  // are matched by function name.
  EXPECT_EQ(0, versionCall());
  EXPECT_EQ(-1, lib().Edit_Exit(handle_));
  EXPECT_EQ("exit refused", onlyError());
}

TEST_F(TestControlTest, EveryCallFailsUntilCleared) {
  // Two faults stand at once, so that clearing one by name can be shown to leave the other.
  // FAIL_ALL takes no count, hence the 0.
  ASSERT_EQ(0, lib().Orven_TestControl(ORVEN_TEST_FAIL_ALL,
                                       "Edit_GetEngineVersion", 0, "down"));
  ASSERT_EQ(0, lib().Orven_TestControl(ORVEN_TEST_FAIL_ALL, "Edit_CursorEof",
                                       0, nullptr));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(-1, versionCall());
  ASSERT_EQ(0, lib().Orven_TestControl(ORVEN_TEST_CLEAR,
                                       "Edit_GetEngineVersion", 0, nullptr));
  EXPECT_EQ(0, versionCall());
  int eof = 0;
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "c", "SELECT 1"));
  EXPECT_EQ(-1, lib().Edit_CursorEof(handle_, "c", &eof));
  // Planting with a null text gives this default message, built from the function's name.
  EXPECT_EQ("Injected failure of Edit_CursorEof", onlyError());
  // A null name clears every planted fault, whereas the named clear above removed one.
  ASSERT_EQ(0, lib().Orven_TestControl(ORVEN_TEST_CLEAR, nullptr, 0, nullptr));
  EXPECT_EQ(0, lib().Edit_CursorEof(handle_, "c", &eof));
}

TEST_F(TestControlTest, AFaultedCallDoesNothingElse) {
  for (const char* name : {"Edit_Initialize", "Edit_Exit", "Edit_OpenCursor"})
    ASSERT_EQ(0, lib().Orven_TestControl(ORVEN_TEST_FAIL_ALL, name, 0, "no"));
  // Odd starting values make any write to the three output arguments visible after the refused
  // call.
  int handle = 4242;
  char error[50] = "untouched";
  int version = 99;
  // The path is the good metafile of the fixture, so the planted fault is the one reason for this
  // call to fail.
  EXPECT_EQ(-1, lib().Edit_Initialize(&handle, meta_->path().c_str(), error,
                                      sizeof error, &version));
  EXPECT_EQ(4242, handle);
  EXPECT_STREQ("untouched", error);
  EXPECT_EQ(99, version);
  EXPECT_EQ(-1, lib().Edit_OpenCursor(handle_, "c", "SELECT 1"));
  EXPECT_EQ(-1, lib().Edit_Exit(handle_));
  lib().resetFaults();
  // The handle is still open, and the cursor was never made.
  int rows = 0;
  // The complaint is about the cursor and not the handle, which proves both halves: Edit_Exit
  // closed nothing and Edit_OpenCursor made nothing.
  EXPECT_EQ(-1, lib().Edit_CursorRowCount(handle_, "c", &rows));
  EXPECT_EQ("No open cursor c", onlyError());
}

TEST_F(TestControlTest, CountsEveryCallIncludingFailedOnes) {
  // This also zeroes the call counts, as the next line checks; the fixture's own Edit_Initialize
  // would otherwise be in the total.
  lib().resetFaults();
  EXPECT_EQ(0, lib().callCount(nullptr));
  ASSERT_EQ(0, lib().Orven_TestControl(ORVEN_TEST_FAIL_NTH,
                                       "Edit_GetEngineVersion", 2, "x"));
  for (int i = 0; i < 3; ++i) versionCall();
  int count = 0;
  lib().Edit_GetEngineErrorsCount(handle_, &count);
  lib().Edit_CloseCursor(handle_, "none");
  // The second of the three calls failed by injection and is counted all the same.
  EXPECT_EQ(3, lib().callCount("Edit_GetEngineVersion"));
  EXPECT_EQ(1, lib().callCount("Edit_GetEngineErrorsCount"));
  EXPECT_EQ(1, lib().callCount("Edit_CloseCursor"));
  EXPECT_EQ(0, lib().callCount("Edit_RunEdits"));
  // 3 + 1 + 1 = 5: neither Orven_TestControl nor reading a count adds to the total.
  EXPECT_EQ(5, lib().callCount(nullptr));
  ASSERT_EQ(0, lib().Orven_TestControl(ORVEN_TEST_RESET_COUNTS, nullptr, 0,
                                       nullptr));
  EXPECT_EQ(0, lib().callCount(nullptr));
}

TEST_F(TestControlTest, RefusesUnknownNamesAndCommands) {
  // Each refused request breaks one rule: an unknown function, the hook's own name, n = 0 where
  // counting starts at 1, a fault without a name, an unknown command, and a name given to a
  // command that takes none.
  EXPECT_EQ(-1, lib().Orven_TestControl(ORVEN_TEST_FAIL_ALL, "Edit_Nothing",
                                        0, "x"));
  EXPECT_EQ(-1, lib().Orven_TestControl(ORVEN_TEST_CALL_COUNT,
                                        "Orven_TestControl", 0, nullptr));
  EXPECT_EQ(-1, lib().Orven_TestControl(ORVEN_TEST_FAIL_NTH, "Edit_Exit", 0,
                                        "x"));
  EXPECT_EQ(-1, lib().Orven_TestControl(ORVEN_TEST_FAIL_ALL, nullptr, 0, "x"));
  EXPECT_EQ(-1, lib().Orven_TestControl(99, "Edit_Exit", 0, nullptr));
  EXPECT_EQ(-1, lib().Orven_TestControl(ORVEN_TEST_OPEN_HANDLES, "Edit_Exit", 0, nullptr));
  // None of these planted a fault.
  EXPECT_EQ(0, versionCall());
  // A real exit succeeds, so the refused n = 0 request left no fault on Edit_Exit. The handle is
  // then set to -1 to keep the fixture from closing it again.
  EXPECT_EQ(0, lib().Edit_Exit(handle_));
  handle_ = -1;
}

// Handles are counted while open, whoever opened them, and a refused open or
// a refused exit changes nothing.
TEST_F(TestControlTest, CountsOpenHandles) {
  // The count is taken as a starting point and not assumed to be 1, because the engine is shared
  // by the whole program.
  const int before = lib().openHandles();
  ASSERT_GE(before, 1);  // the fixture's
  const int second = open();
  ASSERT_GE(second, 0);
  EXPECT_EQ(before + 1, lib().openHandles());
  int refused = -1;
  EXPECT_EQ(-1, lib().Edit_Initialize(&refused, "no such.meta", nullptr, 0, nullptr));
  EXPECT_EQ(before + 1, lib().openHandles());
  ASSERT_EQ(0, lib().Orven_TestControl(ORVEN_TEST_FAIL_NTH, "Edit_Exit", 1, "no"));
  EXPECT_EQ(-1, lib().Edit_Exit(second));
  EXPECT_EQ(before + 1, lib().openHandles());
  EXPECT_EQ(0, lib().Edit_Exit(second));
  EXPECT_EQ(before, lib().openHandles());
  // open() listed the second handle for closing after the test, but it is closed already.
  extraHandles_.clear();
}

}  // namespace
}  // namespace core_tests
