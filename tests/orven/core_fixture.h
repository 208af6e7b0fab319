// Shared pieces of the engine core's tests: the engine loaded once for the
// whole program, small metafiles built from SQL text into the test folder,
// and a fixture that opens one.
#ifndef QUILLARK_TESTS_ORVEN_CORE_FIXTURE_H_
#define QUILLARK_TESTS_ORVEN_CORE_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "metafile_builder.h"
#include "support/orven_library.h"

namespace core_tests {

// The engine, loaded on first use and kept until the program ends, so that
// its handle numbering and call counts run on across tests as they would in
// a host.
inline testing_support::OrvenLibrary& engine() {
  static testing_support::OrvenLibrary library;
  return library;
}

// A small catalogue: two agencies, one layout, three edits in one edit set,
// and rows that exercise NULL and integer reads.
inline std::string smallCatalogueSql() {
  return orven_samples::metafileSchemaSql() + R"sql(
INSERT INTO EE_MetafileInfo VALUES ('Version', '7.2'), ('StructureVersion', '5'),
  ('Comment', 'core tests');
INSERT INTO EE_Agencies VALUES (1, 'HR', 'Human Resources'), (2, 'FIN', NULL);
INSERT INTO EE_Layouts VALUES (1, 'PERSONNEL', 'Personnel', 1, 40);
INSERT INTO EE_Fields VALUES (1, 10, 'EmployeeId', 'Employee id', 'N', 6),
  (2, 20, 'LastName', NULL, 'A', 20), (3, 30, 'Salary Over-ride', NULL, 'A', 1);
INSERT INTO EE_LayoutFieldsPivot VALUES (1, 1, 1), (1, 2, 7), (1, 3, 27);
INSERT INTO EE_EditSets VALUES (1, 'CORE', 'Core edits', 1), (2, 'PAY', 'Pay edits', 2);
INSERT INTO EE_Edits VALUES
  (1, 'E1', 'Id present', NULL, 'EmployeeId <> ""', 'd1'),
  (2, 'E2', 'Name present', 'Q', 'LastName <> ""', 'd2'),
  (3, 'E3', 'Override flag', NULL, 'Salary Over-ride IN ("Y","N")', NULL);
INSERT INTO EE_EditMessages VALUES (1, 1, 1, 'E', 'Id missing');
INSERT INTO EE_EditSetEditsPivot VALUES (1, 1, 1, 0), (1, 2, 2, 0), (1, 3, 3, 1);
)sql";
}

// A metafile built from SQL text into the test folder; the file goes with the
// object.
class ScopedMetafile {
 public:
  ScopedMetafile(const std::string& name, const std::string& sql)
      : path_(name) {
    std::string error;
    built_ = orven_samples::buildMetafile(sql, path_, &error);
    EXPECT_TRUE(built_) << error;
  }
  ~ScopedMetafile() { std::remove(path_.c_str()); }
  ScopedMetafile(const ScopedMetafile&) = delete;
  ScopedMetafile& operator=(const ScopedMetafile&) = delete;

  const std::string& path() const { return path_; }
  bool built() const { return built_; }

 private:
  std::string path_;
  bool built_ = false;
};

// A file name unique to the running test, in the test folder.
inline std::string testFileName(const char* suffix) {
  const ::testing::TestInfo* info =
      ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("core_") + info->test_suite_name() + "_" +
                     info->name() + suffix;
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// Opens the small catalogue for each test and closes it afterwards.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lib().loaded()) << "engine " << quillark::platform::kEngineLibraryFile << " not found";
    lib().resetFaults();
    meta_.reset(new ScopedMetafile(testFileName(".meta"), metafileSql()));
    ASSERT_TRUE(meta_->built());
    char error[300] = {0};
    int version = -1;
    ASSERT_EQ(0, lib().Edit_Initialize(&handle_, meta_->path().c_str(), error,
                                       sizeof error, &version))
        << error;
  }
  void TearDown() override {
    if (handle_ >= 0) lib().Edit_Exit(handle_);
    lib().resetFaults();
    meta_.reset();
  }

  // The SQL of the metafile the test opens.
  virtual std::string metafileSql() const { return smallCatalogueSql(); }

  testing_support::OrvenLibrary& lib() const { return engine(); }
  std::vector<std::string> errors() const { return lib().errors(); }
  // The single pending error text ("" when there is not exactly one).
  std::string onlyError() const {
    std::vector<std::string> texts = errors();
    return texts.size() == 1 ? texts[0] : std::string();
  }

  int handle_ = -1;
  std::unique_ptr<ScopedMetafile> meta_;
};

}  // namespace core_tests

#endif  // QUILLARK_TESTS_ORVEN_CORE_FIXTURE_H_
