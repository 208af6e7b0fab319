// Each export of the edit runtime answers the test hook and the handle check
// before it does anything: a faulted call fails with the injected text alone
// and changes nothing, a closed handle is named, and the same call succeeds
// once the fault is gone.
#include <functional>

#include "runtime_fixture.h"

namespace runtime_tests {
namespace {

class Guard : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
    int count = 0;
    ASSERT_EQ(0, lib().Edit_RunEdits(handle_, "RUN", "L", kBadRecord, 0, &count, nullptr,
                                     nullptr));
    ASSERT_EQ(0, lib().Edit_SetEditOptions(handle_, 1, 2, 0, 0, 0, 0));
  }

  // Every callback of every call lands here.
  int callbacks_ = 0;
  static void ORVEN_CALLBACK onFailure(void* c, const char*, const char*, const char*,
                                       const char*, const char*) {
    ++*static_cast<int*>(c);
  }
  static void ORVEN_CALLBACK onSummary(void* c, const char*, const char*, const char*, int,
                                       int, int, int, int, int, int, int) {
    ++*static_cast<int*>(c);
  }
  static void ORVEN_CALLBACK onDetail(void* c, int, int, int, int, const char*, const char*,
                                      int, const char*, const char*) {
    ++*static_cast<int*>(c);
  }
};

TEST_F(Guard, EveryExportHonoursFaultsAndHandles) {
  int n = 0, sums[5], key, start, length, values[6];
  char text[200], small[3], big[2001];
  auto& L = lib();
  struct Call {
    const char* name;
    std::function<int(int)> call;
  };
  const std::vector<Call> calls = {
      {"Edit_LoadEditSet", [&](int h) { return L.Edit_LoadEditSet(h, "DATES", "L"); }},
      {"Edit_UnloadEditSet", [&](int h) { return L.Edit_UnloadEditSet(h, "RUN", "L2"); }},
      {"Edit_NeverSkipEmptyField", [&](int h) { return L.Edit_NeverSkipEmptyField(h, 4, 1); }},
      {"Edit_SetEditOptions",
       [&](int h) { return L.Edit_SetEditOptions(h, 2, 1, 0, 0, 0, 0); }},
      {"Edit_GetEditOptions", [&](int h) { return L.Edit_GetEditOptions(h, 0, values, 6); }},
      {"Edit_ClearEditOptions", [&](int h) { return L.Edit_ClearEditOptions(h); }},
      {"Edit_RunEdits",
       [&](int h) {
         return L.Edit_RunEdits(h, "RUN", "L", kBadRecord, 0, &n, &callbacks_, &onFailure);
       }},
      {"Edit_GetRunEditsSummary",
       [&](int h) {
         return L.Edit_GetRunEditsSummary(h, "RUN", "L", 1, &sums[0], &sums[1], &sums[2],
                                          &sums[3], &sums[4], &callbacks_, &onSummary);
       }},
      {"Edit_DebugEdit",
       [&](int h) { return L.Edit_DebugEdit(h, "S1", "L", kBadRecord, text, sizeof text); }},
      {"Edit_GetEditDetails",
       [&](int h) { return L.Edit_GetEditDetails(h, "M1", &callbacks_, &onDetail); }},
      {"Edit_RecompileEditLogic", [&](int h) { return L.Edit_RecompileEditLogic(h, "S1"); }},
      {"Edit_FieldDataByNumber",
       [&](int h) {
         return L.Edit_FieldDataByNumber(h, "L", 1, &key, &start, &length, text, sizeof text,
                                         text, sizeof text, small, sizeof small, big,
                                         sizeof big);
       }},
      {"Edit_CheckEditSetAgainstLayout",
       [&](int h) { return L.Edit_CheckEditSetAgainstLayout(h, "RUN", "L", &n); }},
  };
  ASSERT_EQ(13u, calls.size());
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, L.Orven_TestControl(ORVEN_TEST_FAIL_ALL, c.name, 0, "injected"));
    callbacks_ = 0;
    EXPECT_EQ(-1, c.call(handle_));
    EXPECT_EQ("injected", onlyError());
    EXPECT_EQ(0, callbacks_);
    ASSERT_EQ(0, L.Orven_TestControl(ORVEN_TEST_CLEAR, c.name, 0, nullptr));

    EXPECT_EQ(-1, c.call(424242));
    EXPECT_EQ("Invalid metafile handle 424242", onlyError());
  }

  // Nothing the faulted calls would have done happened: the options, the
  // DATES set and the counters are as before.
  ASSERT_EQ(0, L.Edit_GetEditOptions(handle_, 0, values, 6));
  EXPECT_EQ(1, values[0]);
  EXPECT_EQ(-1, L.Edit_GetEditOptions(handle_, 1, values, 6));
  EXPECT_EQ(-1, L.Edit_RunEdits(handle_, "DATES", "L", kBadRecord, 0, &n, nullptr, nullptr));
  EXPECT_EQ(1, summary(1).of("S1")[0]);

  // Unfaulted, each call succeeds as written.
  for (const Call& c : calls) EXPECT_EQ(0, c.call(handle_)) << c.name << ": " << onlyError();
  EXPECT_GT(callbacks_, 0);
}

}  // namespace
}  // namespace runtime_tests
