// The pending error texts: numbering, lifetime and how they are copied out.
#include <cstring>

#include "core_fixture.h"

namespace core_tests {
namespace {

using ErrorTextTest = CoreTest;

// Makes the engine fail with the nine "lacks table" texts of an empty file.
void failWithNineTexts() {
  const char* path = "core_errors_empty.meta";
  std::fclose(std::fopen(path, "wb"));
  int handle = -1;
  EXPECT_EQ(-1, engine().Edit_Initialize(&handle, path, nullptr, 0, nullptr));
  std::remove(path);
}

TEST_F(ErrorTextTest, TextsAreNumberedFromOneAndKeptUntilTheNextFailure) {
  failWithNineTexts();
  int count = 0;
  ASSERT_EQ(0, lib().Edit_GetEngineErrorsCount(handle_, &count));
  ASSERT_EQ(9, count);
  char text[200];
  ASSERT_EQ(0, lib().Edit_GetEngineErrorByIndex(-5, 1, text, sizeof text));
  EXPECT_STREQ("Metafile core_errors_empty.meta lacks table EE_MetafileInfo",
               text);
  ASSERT_EQ(0, lib().Edit_GetEngineErrorByIndex(handle_, 9, text, sizeof text));
  EXPECT_STREQ("Metafile core_errors_empty.meta lacks table EE_EditSetEditsPivot",
               text);

  // Bad indexes are refused without touching the list; so is a null count.
  std::memset(text, 'X', sizeof text);
  for (int bad : {0, 10, -1}) {
    EXPECT_EQ(-1, lib().Edit_GetEngineErrorByIndex(handle_, bad, text, 200));
    EXPECT_EQ('X', text[0]);
  }
  EXPECT_EQ(-1, lib().Edit_GetEngineErrorsCount(handle_, nullptr));

  // Successful calls of every kind leave the texts alone.
  char version[64];
  int rows = 0;
  EXPECT_EQ(0, lib().Edit_GetEngineVersion(version, sizeof version));
  EXPECT_EQ(0, lib().Edit_OpenCursor(handle_, "c", "SELECT 1"));
  EXPECT_EQ(0, lib().Edit_CursorRowCount(handle_, "c", &rows));
  EXPECT_EQ(9u, errors().size());
  EXPECT_EQ(errors(), lib().errors(handle_ + 77));

  // The next failure replaces all nine.
  EXPECT_EQ(-1, lib().Edit_CloseCursor(handle_, "nope"));
  EXPECT_EQ(std::vector<std::string>{"No open cursor nope"}, errors());
}

TEST_F(ErrorTextTest, CopiesAreTerminatedWithinTheirSize) {
  EXPECT_EQ(-1, lib().Edit_CloseCursor(handle_, "nope"));  // 19 characters
  const std::string full = "No open cursor nope";
  struct Case {
    int size;
    std::string expected;
  };
  const Case cases[] = {{1, ""},
                        {5, "No o"},
                        {19, full.substr(0, 18)},
                        {20, full},
                        {200, full}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[256];
    std::memset(buffer, 'X', sizeof buffer);
    ASSERT_EQ(0, lib().Edit_GetEngineErrorByIndex(handle_, 1, buffer, c.size));
    EXPECT_EQ(c.expected, std::string(buffer));
    // Nothing is written past the size given.
    for (int i = c.size; i < static_cast<int>(sizeof buffer); ++i)
      ASSERT_EQ('X', buffer[i]) << "byte " << i;
  }
  // No room at all: nothing is written, and the call still succeeds.
  char untouched[4] = {'X', 'X', 'X', 'X'};
  EXPECT_EQ(0, lib().Edit_GetEngineErrorByIndex(handle_, 1, untouched, 0));
  EXPECT_EQ(0, lib().Edit_GetEngineErrorByIndex(handle_, 1, untouched, -3));
  EXPECT_EQ(0, lib().Edit_GetEngineErrorByIndex(handle_, 1, nullptr, 100));
  EXPECT_EQ('X', untouched[0]);
}

TEST_F(ErrorTextTest, EngineVersionIsFixedAndCut) {
  char buffer[64];
  ASSERT_EQ(0, lib().Edit_GetEngineVersion(buffer, sizeof buffer));
  EXPECT_STREQ("ORVEN50 reference engine 5.0.0", buffer);
  ASSERT_EQ(0, lib().Edit_GetEngineVersion(buffer, 8));
  EXPECT_STREQ("ORVEN50", buffer);
}

}  // namespace
}  // namespace core_tests
