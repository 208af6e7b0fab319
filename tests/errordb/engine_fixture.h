// The real engine with the sample metafile (plus a small edit set of
// awkward edits) open under a handle, and an error store made the way a run
// makes it, told that engine: what a run has when its record loop starts.
#ifndef QUILLARK_TESTS_ERRORDB_ENGINE_FIXTURE_H_
#define QUILLARK_TESTS_ERRORDB_ENGINE_FIXTURE_H_

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <memory>

#include "engine/edit_engine.h"
#include "errordb/error_store.h"
#include "errordb/table_rows.h"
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
  // One record as the record loop runs it: a fresh failure state at
  // `record`, then every edit set in turn.
  void runRecord(const std::string& record, const std::vector<SetRun>& sets, int position = 0);
  // A new store on a new file in place of the last one.
  void freshStore();
  // Loads an edit set of the sample layout into the run's handle.
  void load(const char* editSet);
  const quillark::EngineFunctions& engine() { return binding->functions; }
  // The rows of `table`, those the writers still hold stored first.
  std::vector<Row> rows(const char* table) {
    store->flush();
    return tableRows(store->connection().handle(), table);
  }

  testing_support::TempDir dir;
  std::unique_ptr<quillark::EditEngine> binding;
  int handle = -1;
  std::unique_ptr<quillark::ErrorStore> store;
  std::string database;
  int stores = 0;
};

}  // namespace errordb_test

#endif  // QUILLARK_TESTS_ERRORDB_ENGINE_FIXTURE_H_
