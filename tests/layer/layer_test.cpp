// The layer object: its reset, initialisation and teardown, and the run's
// set-up failures.  This program runs in a folder of its own (with the
// engine beside it), because runs write their log beside the executable.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layer/quillarklayer.h"
#include "layer/run_log.h"
#include "layer/run_state.h"
#include "support/orven_library.h"
#include "support/sample_metafile.h"
#include "support/temp_dir.h"

using quillark::EditsLayer;
using quillark::RunRequest;
using testing_support::OrvenLibrary;
using testing_support::TempDir;

namespace {

// Leaves the engine out, because a reset keeps whatever engine the layer has; the tests check that
// pointer themselves.
void expectResetState(const EditsLayer& layer) {
  EXPECT_FALSE(layer.haltRequested.load());
  EXPECT_EQ(layer.runStatus.load(), 0);
  EXPECT_TRUE(layer.errorMessages.empty());
}

TEST(EditsLayerTest, ConstructionIsAResetWithoutEngine) {
  EditsLayer layer;
  expectResetState(layer);
  EXPECT_EQ(layer.engine, nullptr);
}

// Every run starts from a fresh Run: nothing of the previous one's failure
// rules, counters or database can reach it.
TEST(EditsLayerTest, ARunStartsFromItsStartingValues) {
  EditsLayer layer;
  const quillark::Run run(layer);
  EXPECT_EQ(&run.layer, &layer);
  EXPECT_EQ(run.engineHandle, -1);
  EXPECT_FALSE(run.store.recordHasFailures());
  EXPECT_TRUE(run.store.summarisedEdits().empty());
  EXPECT_EQ(run.currentRecord, 0);
  EXPECT_EQ(run.store.failedEditId(), 0);
  EXPECT_EQ(run.store.currentEditTag(), "");
  EXPECT_EQ(run.detailedErrorLimit, 0);
  EXPECT_TRUE(run.store.detailsEnabled());
  EXPECT_EQ(run.store.totalErrorMessages(), 0);
  EXPECT_EQ(run.store.totalWarningMessages(), 0);
  EXPECT_FALSE(run.callbackProblem);
  EXPECT_EQ(run.store.failure(), "");
  EXPECT_FALSE(const_cast<quillark::Run&>(run).store.connection().isOpen());
  EXPECT_FALSE(run.store.failed());
}

TEST(EditsLayerTest, ResetRestoresEveryRunFieldButKeepsTheEngine) {
  EditsLayer layer;
  ASSERT_EQ(layer.initialise(), 0);
  ASSERT_NE(layer.engine, nullptr);
  EXPECT_TRUE(layer.errorMessages.empty());
  // Held as a raw pointer so the last check can tell the same engine object from a newly made one.
  quillark::EditEngine* engine = layer.engine.get();
  // Each field is moved away from its reset value first, so a field that reset() skipped would
  // show up.
  layer.haltRequested = true;
  layer.runStatus = 3;
  layer.errorMessages.push_back("old");
  layer.reset();
  expectResetState(layer);
  EXPECT_EQ(layer.engine.get(), engine);
}

// Gives each test an initialised layer, a freshly built sample metafile and a request that still
// has no data file name. The tests count the layer's engine calls through the probe, so the two
// must share one loaded library.
class LayerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(probe.loaded());
    ASSERT_EQ(testing_support::buildSampleMetafile(metafile), "");
    ASSERT_EQ(layer.initialise(), 0);
    request.configuration = "config";
    request.metafilePath = metafile.c_str();
    request.metafileName = "personnel";
    request.layoutTag = "PERSONNEL";
    probe.resetFaults();
  }
  void TearDown() override { probe.resetFaults(); }

  std::string log() const {
    return testing_support::readFile(quillark::runLogPath());
  }

  OrvenLibrary probe;
  TempDir dir;
  // Must stay below dir: members are initialised in declaration order, and this one calls
  // dir.file().
  std::string metafile = dir.file("personnel.meta");
  EditsLayer layer;
  RunRequest request;
};

TEST_F(LayerRunTest, SetUpFailuresEndTheRun) {
  const std::string missing = dir.file("missing.dat");
  const std::string badMeta = dir.file("missing.meta");
  // Each case gets one step further than the one before: no metafile, no data file name, no data
  // file. Once the metafile is open the run owns a handle, so the expected exits go from 0 to 1.
  const struct {
    const char* metafile;
    const char* dataFile;
    const char* message;
    const char* log;
    int exits;  // Edit_Exit calls: the run's handle is closed again
  } cases[] = {
      {badMeta.c_str(), "x", "Could not initialize metafile.",
       "Could not initialize metafile.\r\n", 0},
      {metafile.c_str(), nullptr, "Data file name is NULL.",
       "Metafile initialized.\r\nData file name is NULL.", 1},
      {metafile.c_str(), missing.c_str(), "Could not open data file.",
       "Metafile initialized.\r\nCould not open data file.", 1},
  };
  for (const auto& c : cases) {
    // Restarts the call counts. Without it the third case would see 2 Edit_Exit calls, its own and
    // the second case's.
    probe.resetFaults();
    request.metafilePath = c.metafile;
    request.dataFileName = c.dataFile;
    layer.haltRequested = true;  // forgotten by the run's reset
    EXPECT_EQ(layer.run(request), -1) << c.message;
    EXPECT_EQ(layer.runStatus.load(), 4) << c.message;
    // Exactly one message is expected, so those of the previous round must be gone.
    EXPECT_EQ(layer.errorMessages, std::vector<std::string>{c.message});
    EXPECT_FALSE(layer.haltRequested.load());
    EXPECT_EQ(log(), c.log);
    EXPECT_EQ(probe.callCount("Edit_Exit"), c.exits) << c.message;
    EXPECT_EQ(probe.openHandles(), 0) << c.message;
  }
}

TEST_F(LayerRunTest, ARunThatEndsClosesTheHandleItLeftOpen) {
  int handle = -1;
  {
    // Held by pointer so the test picks the moment of destruction. The counts are reset after the
    // open, which leaves the destructor as the source of the one Edit_Exit.
    auto owned = std::make_unique<quillark::Run>(layer);
    ASSERT_TRUE(owned->metafile.open(layer.engine->functions,
                                     &owned->engineHandle, metafile.c_str()));
    // Copied out because the run that holds it is destroyed before the handle is tried again.
    handle = owned->engineHandle;
    probe.resetFaults();
    owned.reset();
  }
  EXPECT_EQ(probe.callCount("Edit_Exit"), 1);
  // Closing the handle again must be refused, which shows that it was really released. This has to
  // follow the count check, since it is an Edit_Exit call itself.
  EXPECT_NE(probe.Edit_Exit(handle), 0);
}

}  // namespace
