// The export tables of the engine and of the engine built without one
// function.
#include "core_fixture.h"
#include "platform/platform.h"

namespace core_tests {
namespace {

TEST(ExportsTest, EveryFunctionIsFoundByName) {
  ASSERT_TRUE(engine().loaded());
  EXPECT_EQ(std::vector<std::string>{}, engine().missing());
}

#if defined(_WIN32)
TEST(ExportsTest, NamesAreNotDecorated) {
  auto module = quillark::platform::loadModule(ORVEN_LIBRARY_NAME);
  ASSERT_NE(nullptr, module);
  EXPECT_NE(nullptr, quillark::platform::findSymbol(module, "Edit_Initialize"));
  EXPECT_EQ(nullptr, quillark::platform::findSymbol(module, "Edit_Initialize@20"));
  EXPECT_EQ(nullptr, quillark::platform::findSymbol(module, "_Edit_Initialize@20"));
  quillark::platform::freeModule(module);
}
#endif

TEST(ExportsTest, PartialEngineLacksExactlyOneFunction) {
#if defined(_WIN32)
  const char* path = "..\\partial-engine\\" ORVEN_LIBRARY_NAME;
#else
  const char* path = "../partial-engine/" ORVEN_LIBRARY_NAME;
#endif
  testing_support::OrvenLibrary partial(path);
  ASSERT_TRUE(partial.loaded()) << path;
  EXPECT_EQ(std::vector<std::string>{"Edit_GetTrigger"}, partial.missing());
  // It is a working engine in every other respect.
  char version[64];
  ASSERT_EQ(0, partial.Edit_GetEngineVersion(version, sizeof version));
  EXPECT_STREQ("ORVEN50 reference engine 5.0.0", version);
}

}  // namespace
}  // namespace core_tests
