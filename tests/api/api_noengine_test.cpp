// The library where no complete engine can be loaded: this program runs in a
// folder holding a copy of the library and either no engine at all or one
// that lacks a single function.  Both must look the same to the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orven50/orven50.h"
#include "platform/library_files.h"
#include "platform/platform.h"
#include "cli/host/quillark_library.h"

using quillark_host::QuillarkLibrary;

namespace {

const std::vector<std::string> kLoadFailure = {
    std::string("Failure to load library ") + quillark::platform::kEngineLibraryFile};

int runNothing(QuillarkLibrary& lib) {
  return lib.RunORVEN("config", "data", "meta", "meta", "LAYOUT", nullptr, 0,
                      nullptr, 0, nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0,
                      quillark_host::noReports(), nullptr);
}

TEST(NoEngineTest, InitialiseFailsWithTheLoadFailureAsOnlyMessage) {
  QuillarkLibrary lib;
  ASSERT_TRUE(lib.loaded());
  ASSERT_EQ(lib.Initialize_API(), -1);
  EXPECT_EQ(lib.GetORVENRunStatus(), 0);
  EXPECT_EQ(lib.messages(), kLoadFailure);
  // A library found but incomplete must not stay loaded.
  EXPECT_FALSE(quillark::platform::isModuleLoaded(quillark::platform::kEngineLibraryFile));

  // A second call does not retry and changes nothing.
  EXPECT_EQ(lib.Initialize_API(), 0);
  EXPECT_EQ(lib.messages(), kLoadFailure);

  EXPECT_EQ(lib.OpenMetafile("meta"), -1);
  EXPECT_EQ(lib.CloseMetafile(), -1);
  EXPECT_EQ(lib.messages(), kLoadFailure);

  EXPECT_EQ(runNothing(lib), -1);
  EXPECT_EQ(lib.messages(), std::vector<std::string>{
                                "Could not run ORVEN.  EditEngine did not load properly."});
  EXPECT_EQ(lib.GetORVENRunStatus(), 0);
  // Each call says it again, however many there were.
  for (int call = 0; call < 150; ++call) runNothing(lib);
  EXPECT_EQ(lib.messages(), std::vector<std::string>{
                                "Could not run ORVEN.  EditEngine did not load properly."});

  EXPECT_EQ(lib.Uninitialize_API(), 0);
  EXPECT_EQ(lib.GetErrorMessageCount(), -1);
}

TEST(NoEngineTest, UninitialiseThenInitialiseTriesTheEngineAgain) {
  QuillarkLibrary lib;
  ASSERT_EQ(lib.Initialize_API(), -1);
  ASSERT_EQ(lib.Uninitialize_API(), 0);
  EXPECT_EQ(lib.Initialize_API(), -1);
  EXPECT_EQ(lib.messages(), kLoadFailure);
  lib.Uninitialize_API();
}

}  // namespace
