// The export tables of the engine and of the engine built without one
// function.
#include "core_fixture.h"
#include "platform/library_files.h"
#include "platform/platform.h"

namespace core_tests {
namespace {

// The whole list is compared with an empty one, so a failure prints the names that were not found.
// The assertion before it stops the test when the library did not load, since a list of names
// would then say nothing useful.
TEST(ExportsTest, EveryFunctionIsFoundByName) {
  ASSERT_TRUE(engine().loaded());
  EXPECT_EQ(std::vector<std::string>{}, engine().missing());
}

TEST(ExportsTest, NamesAreNotDecorated) {
  if (!quillark::platform::kWindows) GTEST_SKIP() << "names are decorated on win32 only";
  auto module = quillark::platform::loadModule(quillark::platform::kEngineLibraryFile);
  ASSERT_NE(nullptr, module);
  // Only the plain name may resolve. The 20 in the refused forms is the stdcall suffix, the
  // argument bytes on win32: Edit_Initialize takes five arguments of 4 bytes, 5 * 4 = 20.
  EXPECT_NE(nullptr, quillark::platform::findSymbol(module, "Edit_Initialize"));
  EXPECT_EQ(nullptr, quillark::platform::findSymbol(module, "Edit_Initialize@20"));
  EXPECT_EQ(nullptr, quillark::platform::findSymbol(module, "_Edit_Initialize@20"));
  quillark::platform::freeModule(module);
}

TEST(ExportsTest, PartialEngineLacksExactlyOneFunction) {
  const char separator = quillark::platform::pathSeparator();
  // The path is relative, so the test has to run from a folder that sits beside partial-engine.
  const std::string path = std::string("..") + separator + "partial-engine" + separator +
                           quillark::platform::kEngineLibraryFile;
  testing_support::OrvenLibrary partial(path.c_str());
  ASSERT_TRUE(partial.loaded()) << path;
  EXPECT_EQ(std::vector<std::string>{"Edit_GetTrigger"}, partial.missing());
  // It is a working engine in every other respect.
  char version[64];
  ASSERT_EQ(0, partial.Edit_GetEngineVersion(version, sizeof version));
  EXPECT_STREQ("ORVEN50 reference engine 5.0.0", version);
}

}  // namespace
}  // namespace core_tests
