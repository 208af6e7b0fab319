// What the run tests share: a layer with the engine, the personnel sample
// metafile and data, the progress calls of the run in progress, and readers
// of the files a run leaves.  The run programs have a folder of their own
// (runs put their log and error database beside the executable).
#ifndef QUILLARK_TESTS_RUN_RUN_FIXTURE_H_
#define QUILLARK_TESTS_RUN_RUN_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/quillarklayer.h"
#include "layer/run_log.h"
#include "personnel_data.h"
#include "platform/fault_seam.h"
#include "platform/platform.h"
#include "support/orven_library.h"
#include "support/sample_metafile.h"
#include "support/temp_dir.h"

namespace run_test {

using quillark::EditsLayer;
using quillark::RunRequest;
using testing_support::OrvenLibrary;
using testing_support::TempDir;

struct Progress {
  int processed;
  int total;
  int errorRecords;
  int errors;
  double remaining;
};

// The progress calls of the run in progress, and a halt to ask for.
extern std::vector<Progress> g_progress;
extern EditsLayer* g_haltLayer;
extern int g_haltAt;
// Called with the processed count of each progress call, when set.
extern void (*g_onProgress)(int processed);

void recordProgress(int zero, int processed, int total, int errorRecords,
                    int errors, double remaining);

// The folder of the error database, and the files in it.
std::string errorDatabaseFolder();
std::string errorDatabasePath();
// The first column of the first row of `sql` over `path` (the last run's
// error database by default), as text ("" when there is none).
std::string scalar(const std::string& sql,
                   const std::string& path = errorDatabasePath());
bool fileExists(const std::string& path);

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(probe.loaded());
    ASSERT_EQ(testing_support::buildSampleMetafile(metafile), "");
    ASSERT_EQ(layer.initialise(), 0);
    request.configuration = "config";
    request.dataFileName = dataFile.c_str();
    request.metafilePath = metafile.c_str();
    request.metafileName = "personnel";
    request.layoutTag = "PERSONNEL";
    request.editSetTagList = {"PERS_CORE", "PERS_AUDIT"};
    request.identifierTagList = {1, 2};
    request.sortedIdentifierTagList = {2};
    request.firstRecord = 0;
    request.lastRecord = 1000000;
    request.reportOptions.reportSelection = QUILLARK_SELECT_NONE;
    g_progress.clear();
    g_haltLayer = nullptr;
    g_haltAt = -1;
    g_onProgress = nullptr;
    probe.resetFaults();
  }
  void TearDown() override {
    // However the test's runs ended, none may leave its metafile handle
    // open: every path out of a run ends with its Edit_Exit.
    EXPECT_EQ(probe.openHandles(), 0);
    probe.resetFaults();
    quillark::fault::disarm();
    g_onProgress = nullptr;
  }

  void writeData(int records, double errorRate = 0.2) {
    ASSERT_TRUE(orven_samples::writePersonnelData(dataFile, records, errorRate, 7));
  }
  std::string log() const {
    return testing_support::readFile(quillark::runLogPath(quillark::executableDirectory()));
  }

  OrvenLibrary probe;
  TempDir dir;
  std::string metafile = dir.file("personnel.meta");
  std::string dataFile = dir.file("personnel.dat");
  EditsLayer layer;
  RunRequest request;
};

}  // namespace run_test

#endif  // QUILLARK_TESTS_RUN_RUN_FIXTURE_H_
