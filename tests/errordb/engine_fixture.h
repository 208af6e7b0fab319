// A layer with the real engine and a Run with the sample metafile (plus a
// small edit set of awkward edits) open under its handle and an open error
// database: what a run has when its record loop starts.
#ifndef QUILLARK_TESTS_ERRORDB_ENGINE_FIXTURE_H_
#define QUILLARK_TESTS_ERRORDB_ENGINE_FIXTURE_H_

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "errordb/table_rows.h"
#include "layer/quillarklayer.h"
#include "layer/run_state.h"
#include "support/temp_dir.h"

namespace errordb_test {

// A clean PERSONNEL record with the named fields replaced (each value is
// padded or cut to its field's width).
std::string personnelRecord(const std::map<std::string, std::string>& fields = {});

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One edit set run over a record, with its run flags.
  struct SetRun {
    const char* editSet;
    int runFlags = 0;
  };
  // One record as the record loop runs it: a fresh failure state, then
  // every edit set in turn.
  void runRecord(const std::string& record, const std::vector<SetRun>& sets);
  // Loads an edit set of the sample layout into the run's handle.
  void load(const char* editSet);
  const quillark::EngineFunctions& engine() { return layer.engine->functions; }
  // The rows of `table`, those the writers still hold stored first.
  std::vector<Row> rows(const char* table) {
    if (run.errorRows) run.errorRows->flush();
    return tableRows(run.errorDb.handle(), table);
  }

  testing_support::TempDir dir;
  quillark::EditsLayer layer;
  quillark::Run run{layer};
  std::string database;
};

}  // namespace errordb_test

#endif  // QUILLARK_TESTS_ERRORDB_ENGINE_FIXTURE_H_
