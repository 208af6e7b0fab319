// Shared pieces of the engine core's tests: a small catalogue, metafiles
// built from SQL text into the test folder, and a fixture that opens one
// (the engine and the fixture's frame are engine_fixture.h's).
#ifndef QUILLARK_TESTS_ORVEN_CORE_FIXTURE_H_
#define QUILLARK_TESTS_ORVEN_CORE_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "metafile_builder.h"
#include "orven/engine_fixture.h"
#include "support/orven_library.h"

namespace core_tests {

using engine_tests::engine;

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
class ScopedMetafile : public engine_tests::TestFile {
 public:
  ScopedMetafile(const std::string& name, const std::string& sql) : TestFile(name) {
    std::string error;
    built_ = orven_samples::buildMetafile(sql, path(), &error);
    EXPECT_TRUE(built_) << error;
  }
  bool built() const { return built_; }

 private:
  bool built_ = false;
};

// A file name unique to the running test, in the test folder.
inline std::string testFileName(const char* suffix) {
  return engine_tests::testFileName("core_", suffix);
}

// Opens the small catalogue for each test and closes it afterwards.
class CoreTest : public engine_tests::MetafileTest {
 protected:
  CoreTest() : MetafileTest("core_") {}

  std::string metafileSql() const override { return smallCatalogueSql(); }

  std::vector<std::string> errors() const { return lib().errors(); }
  // The single pending error text ("" when there is not exactly one).
  std::string onlyError() const {
    std::vector<std::string> texts = errors();
    return texts.size() == 1 ? texts[0] : std::string();
  }
};

}  // namespace core_tests

#endif  // QUILLARK_TESTS_ORVEN_CORE_FIXTURE_H_
