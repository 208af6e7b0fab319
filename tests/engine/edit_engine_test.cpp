// The engine binding against the reference engine.  The test holds its own
// reference to the engine library so that call counts survive the binding's
// release of it.
#include <gtest/gtest.h>

#include <string>

#include "engine/edit_engine.h"
#include "support/orven_library.h"
#include "support/sample_metafile.h"
#include "support/temp_dir.h"

using quillark::EditEngine;
using testing_support::OrvenLibrary;
using testing_support::TempDir;

namespace {

// The handle the binding was last given by Edit_Initialize (-1 before any),
// seen through a wrapper of the engine's function.
int g_opened = -1;
decltype(quillark::EngineFunctions::Edit_Initialize) g_initialize = nullptr;

int ORVEN_CALL recordingInitialize(int* handle, const char* path, char* errorText, int size,
                                   int* version) {
  const int rc = g_initialize(handle, path, errorText, size, version);
  g_opened = *handle;
  return rc;
}

void watchHandles(EditEngine& engine) {
  g_opened = -1;
  g_initialize = engine.functions.Edit_Initialize;
  engine.functions.Edit_Initialize = recordingInitialize;
}

// The probe and the engine under test use the same loaded library, so faults planted and calls
// counted through the probe apply to what the binding does.
class EditEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(probe.loaded());
    ASSERT_EQ(testing_support::buildSampleMetafile(metafile), "");
    probe.resetFaults();
  }
  // The fault state belongs to the library and not to this object, so a fault left planted could
  // reach a later test.
  void TearDown() override { probe.resetFaults(); }

  OrvenLibrary probe;
  TempDir dir;
  // Declared after dir because its initialiser uses it; members are initialised in the order of
  // declaration.
  std::string metafile = dir.file("personnel.meta");
};

TEST_F(EditEngineTest, ResolvesEveryFunction) {
  EditEngine engine;
#define ORVEN_FUNCTION(name, params, argBytes) \
  EXPECT_NE(reinterpret_cast<void*>(engine.functions.name), nullptr) << #name;
#include "orven50/orven50_functions.h"
#undef ORVEN_FUNCTION
}

TEST_F(EditEngineTest, OpenAndClose) {
  EditEngine engine;
  watchHandles(engine);
  int version = 0;
  ASSERT_EQ(engine.openMetafile(metafile, &version), 0);
  EXPECT_GE(g_opened, 0);

  probe.resetFaults();
  EXPECT_EQ(engine.closeMetafile(), 0);
  EXPECT_EQ(probe.callCount("Edit_Exit"), 1);
  EXPECT_NE(probe.Edit_Exit(g_opened), 0);  // closed already

  // Nothing open: no engine call at all.
  probe.resetFaults();
  EXPECT_EQ(engine.closeMetafile(), 0);
  EXPECT_EQ(probe.callCount(nullptr), 0);
}

TEST_F(EditEngineTest, OpeningAgainClosesTheEarlierHandleFirst) {
  EditEngine engine;
  watchHandles(engine);
  int version = 0;
  ASSERT_EQ(engine.openMetafile(metafile, &version), 0);
  const int first = g_opened;
  probe.resetFaults();
  ASSERT_EQ(engine.openMetafile(metafile, &version), 0);
  EXPECT_EQ(probe.callCount("Edit_Exit"), 1);
  EXPECT_NE(probe.Edit_Exit(first), 0);  // closed already

  // A refused path leaves nothing open, the earlier handle closed too.
  probe.resetFaults();
  const int second = g_opened;
  EXPECT_EQ(engine.openMetafile(dir.file("missing.meta"), &version), -1);
  EXPECT_EQ(probe.callCount("Edit_Exit"), 1);
  EXPECT_NE(probe.Edit_Exit(second), 0);
  // Nothing is open: closing makes no engine call.
  probe.resetFaults();
  EXPECT_EQ(engine.closeMetafile(), 0);
  EXPECT_EQ(probe.callCount(nullptr), 0);
}

TEST_F(EditEngineTest, RefusedCloseKeepsTheHandleForAnotherTry) {
  EditEngine engine;
  watchHandles(engine);
  int version = 0;
  ASSERT_EQ(engine.openMetafile(metafile, &version), 0);
  int handle = g_opened;
  probe.Orven_TestControl(ORVEN_TEST_FAIL_NTH, "Edit_Exit", 1, "cannot close");
  EXPECT_EQ(engine.closeMetafile(), -1);
  // The handle is kept: the next close tries it again, and then none is left.
  probe.resetFaults();
  EXPECT_EQ(engine.closeMetafile(), 0);
  EXPECT_EQ(probe.callCount("Edit_Exit"), 1);
  probe.resetFaults();
  EXPECT_EQ(engine.closeMetafile(), 0);
  EXPECT_EQ(probe.callCount(nullptr), 0);
  // The engine really closed it: the handle is gone.
  EXPECT_NE(probe.Edit_Exit(handle), 0);
}

TEST_F(EditEngineTest, DestructionClosesAnOpenMetafile) {
  int handle = -1;
  {
    EditEngine engine;
    watchHandles(engine);
    int version = 0;
    ASSERT_EQ(engine.openMetafile(metafile, &version), 0);
    handle = g_opened;
    probe.resetFaults();
  }
  EXPECT_EQ(probe.callCount("Edit_Exit"), 1);
  EXPECT_NE(probe.Edit_Exit(handle), 0);
}

}  // namespace
