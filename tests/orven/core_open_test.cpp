// Opening and closing metafiles: handles, refusals and their texts.
#include <cstdio>
#include <cstring>
#include <functional>

#include "core_fixture.h"

namespace core_tests {
namespace {

using OpenTest = CoreTest;

// Gives the version text, or "failed" when the call is refused, so that open and closed handles
// can be compared in the same way. A refusal leaves its text pending for the caller to look at.
std::string metafileVersion(int handle) {
  char buffer[50] = "unset";
  if (engine().Edit_GetMetafileVersion(handle, buffer, sizeof buffer) != 0)
    return "failed";
  return buffer;
}

TEST_F(OpenTest, SeveralHandlesAreOpenAtOnceAndNeverReused) {
  int second = -1, third = -1;
  char error[100] = "unchanged";
  int version = 99;
  ASSERT_EQ(0, lib().Edit_Initialize(&second, meta_->path().c_str(), error,
                                     sizeof error, &version));
  EXPECT_EQ("", std::string(error));
  // The 99 put in beforehand must be overwritten: a successful open stores 0 here and empties the
  // error buffer.
  EXPECT_EQ(0, version);
  ASSERT_EQ(0, lib().Edit_Initialize(&third, meta_->path().c_str(), nullptr, 0,
                                     nullptr));
  // Handle numbers grow with each open, even when the same file is opened again.
  EXPECT_GT(second, handle_);
  EXPECT_GT(third, second);

  ASSERT_EQ(0, lib().Edit_Exit(second));
  EXPECT_EQ("7.2", metafileVersion(handle_));
  EXPECT_EQ("7.2", metafileVersion(third));
  // This refused read comes last of the three because the next line looks at the text it leaves
  // pending. The two reads before it succeed, which shows that closing one handle leaves the
  // others on the same file usable.
  EXPECT_EQ("failed", metafileVersion(second));
  EXPECT_EQ("Invalid metafile handle " + std::to_string(second), onlyError());

  // A closed handle stays closed, and its number is not handed out again.
  EXPECT_EQ(-1, lib().Edit_Exit(second));
  int fourth = -1;
  ASSERT_EQ(0, lib().Edit_Initialize(&fourth, meta_->path().c_str(), nullptr,
                                     0, nullptr));
  // Comparing with third rather than second is the stricter check: the freed number lies below
  // third, so reusing it would fail here.
  EXPECT_GT(fourth, third);
  EXPECT_EQ(0, lib().Edit_Exit(third));
  EXPECT_EQ(0, lib().Edit_Exit(fourth));
}

// One file that must not open, and the complete list of texts it must produce, in order. The first
// of them is also the one expected in the caller's buffer.
struct Refusal {
  const char* name;
  std::function<void(const std::string& path)> makeFile;  // null: no file
  std::vector<std::string> texts;  // expected, "<path>" stands for the path
};

// Replaces the first "<path>" only; the 6 is the length of that mark. A text without it comes back
// unchanged.
std::string expand(std::string text, const std::string& path) {
  size_t at = text.find("<path>");
  if (at != std::string::npos) text.replace(at, 6, path);
  return text;
}

TEST(OpenRefusalTest, RefusesWhatIsNotAMetafile) {
  std::string schemaWithoutEdits = orven_samples::metafileSchemaSql();
  size_t at = schemaWithoutEdits.find("CREATE TABLE EE_Edits(");
  // Removes the statement together with its line end, which relies on the schema keeping each
  // CREATE TABLE on one line. With the statement at 100 and the newline at 160, 160 - 100 + 1 = 61
  // characters go.
  schemaWithoutEdits.erase(at, schemaWithoutEdits.find('\n', at) - at + 1);
  // The order of the tables matters, since the list is compared element by element with the
  // engine's texts.
  std::vector<std::string> everyTable;
  for (const char* table :
       {"EE_MetafileInfo", "EE_Agencies", "EE_Layouts", "EE_Fields",
        "EE_LayoutFieldsPivot", "EE_EditSets", "EE_Edits", "EE_EditMessages",
        "EE_EditSetEditsPivot"})
    everyTable.push_back(std::string("Metafile <path> lacks table ") + table);

  const Refusal refusals[] = {
      {"missing file", nullptr,
       {"Metafile <path> cannot be opened (unable to open database file)"}},
      {"text file",
       [](const std::string& path) {
         FILE* f = std::fopen(path.c_str(), "wb");
         std::fputs("EmployeeId,LastName\n1,O'NEIL\n", f);
         std::fclose(f);
       },
       {"Metafile <path> is not an SQLite database (file is not a database)"}},
      {"one table missing",
       [&](const std::string& path) {
         // A failed ASSERT in here leaves only the lambda, so the loop below still goes on to its
         // own checks.
         ASSERT_TRUE(orven_samples::buildMetafile(schemaWithoutEdits, path,
                                                  nullptr));
       },
       {"Metafile <path> lacks table EE_Edits"}},
      {"empty file, one text per table",
       [](const std::string& path) {
         // SQLite takes a file of no bytes for a valid empty database, so the refusal comes from
         // the table checks and not from opening the file.
         std::fclose(std::fopen(path.c_str(), "wb"));
       },
       everyTable},
  };
  ASSERT_TRUE(engine().loaded());
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    // The loop variable refers into the array, so the subtraction gives the case's index: the text
    // file, second in the list, becomes core_refused_1.meta.
    std::string path = std::string("core_refused_") +
                       std::to_string(&refusal - refusals) + ".meta";
    // The missing file case depends on this, as it makes no file of its own and a leftover would
    // change its result.
    std::remove(path.c_str());
    if (refusal.makeFile) refusal.makeFile(path);
    // The two start values tell the outputs apart: a refused open leaves the handle untouched but
    // sets the version to 0.
    int handle = 12345, version = 99;
    char error[200];
    std::memset(error, 'X', sizeof error);
    EXPECT_EQ(-1, engine().Edit_Initialize(&handle, path.c_str(), error,
                                           sizeof error, &version));
    EXPECT_EQ(12345, handle);
    EXPECT_EQ(0, version);
    std::vector<std::string> expected;
    for (const std::string& text : refusal.texts)
      expected.push_back(expand(text, path));
    EXPECT_EQ(expected, engine().errors());
    // The buffer receives just the first text, even when nine are pending.
    EXPECT_EQ(expected[0], std::string(error));
    std::remove(path.c_str());
  }
}

TEST(OpenRefusalTest, ErrorTextIsCutToItsBuffer) {
  ASSERT_TRUE(engine().loaded());
  int handle = 7;
  char error[8];
  std::memset(error, 'X', sizeof error);
  // The size passed is 5 although the array holds 8: four characters and the terminator fit, and
  // error[5] must keep its X.
  EXPECT_EQ(-1, engine().Edit_Initialize(&handle, "core_no_such.meta", error,
                                         5, nullptr));
  EXPECT_EQ("Meta", std::string(error));
  EXPECT_EQ('X', error[5]);
  EXPECT_EQ(-1, engine().Edit_Initialize(&handle, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(std::vector<std::string>{"Edit_Initialize needs a metafile path"},
            engine().errors());
  // With no place to store a handle the open is refused as well. The variable still holds 7 at the
  // end, so neither of the refusals before this one wrote to it.
  EXPECT_EQ(-1, engine().Edit_Initialize(nullptr, "x.meta", nullptr, 0, nullptr));
  EXPECT_EQ(7, handle);
}

TEST_F(OpenTest, EveryCallOnABadHandleNamesIt) {
  char buffer[50];
  int value = 0;
  // Wrapping each call as int(int) lets functions with different parameter lists share one loop.
  const std::function<int(int)> calls[] = {
      [&](int h) { return lib().Edit_Exit(h); },
      [&](int h) { return lib().Edit_GetMetafileComment(h, buffer, 50); },
      [&](int h) { return lib().Edit_OpenCursor(h, "c", "SELECT 1"); },
      [&](int h) { return lib().Edit_CursorRowCount(h, "c", &value); },
      [&](int h) { return lib().Edit_GetTablesCount(h, &value); },
      [&](int h) { return lib().Ew_BeginTrans(h); },
      [&](int h) { return lib().Edit_ReadData(h, "EE_Edits", nullptr); },
  };
  // A negative number, zero and one far above the open handle: each must be refused with its own
  // number in the text.
  for (int bad : {-1, 0, handle_ + 1000}) {
    for (const auto& call : calls) {
      EXPECT_EQ(-1, call(bad));
      EXPECT_EQ("Invalid metafile handle " + std::to_string(bad), onlyError());
    }
  }
}

// On Windows the path is ANSI text; SQLite wants UTF-8.  The metafile is
// written through the C library (which reads the name as ANSI), so the
// engine only finds it when it converts the name correctly.
TEST(OpenPathTest, OpensAPathOutsideAscii) {
  ASSERT_TRUE(engine().loaded());
  // The escape ends after e9 because t is not a hexadecimal digit; a letter from a to f in its
  // place would be read as part of it.
  std::string path = "core_m\xe9tafile.meta";  // e-acute in Windows-1252
  std::remove(path.c_str());
  std::string error;
  ASSERT_TRUE(orven_samples::buildMetafile(smallCatalogueSql(), path, &error))
      << error;
  // Opening by the same bytes through the C library proves that the file really has this name
  // before the engine is asked for it.
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(nullptr, f) << "the builder wrote under another name";
  char header[16] = {0};
  EXPECT_EQ(16u, std::fread(header, 1, 16, f));
  std::fclose(f);
  // The SQLite header string has 15 characters and a closing zero byte, so all 16 bytes are
  // compared.
  EXPECT_EQ(0, std::memcmp(header, "SQLite format 3", 16));
  int handle = -1;
  ASSERT_EQ(0, engine().Edit_Initialize(&handle, path.c_str(), nullptr, 0,
                                        nullptr));
  EXPECT_EQ("7.2", metafileVersion(handle));
  EXPECT_EQ(0, engine().Edit_Exit(handle));
  // The result of the removal is checked too: it must find the file under this name, and on
  // Windows it would fail if the engine still held it open.
  EXPECT_EQ(0, std::remove(path.c_str()));
}

}  // namespace
}  // namespace core_tests
