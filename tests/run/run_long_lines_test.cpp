// Lines longer than the first record: the record loop reads them in pieces
// of at most record size + 2 characters (its buffer is record size + 3
// bytes), each piece a record of its own with its own number.
#include <string>
#include <utility>
#include <vector>

#include "errordb/error_store.h"
#include "run/run_fixture.h"

namespace {

using namespace run_test;

// What the engine was handed: each record's number and text.
std::vector<std::pair<int, std::string>> g_records;

int ORVEN_CALL recordRecords(int, const char*, const char*, const char* record, int,
                             int* errorCount, void* context, OrvenFailureCallback) {
  g_records.emplace_back(static_cast<quillark::ErrorStore*>(context)->currentRecord(), record);
  *errorCount = 0;
  return 0;
}

TEST_F(RunTest, ALongLineIsReadInPiecesOfRecordSizePlusTwo) {
  request.editSetTagList = {"PERS_CORE"};
  const auto engineRunEdits = layer.engine->functions.Edit_RunEdits;
  layer.engine->functions.Edit_RunEdits = recordRecords;
  using Records = std::vector<std::pair<int, std::string>>;
  // The first record is four characters long; the second line is as long,
  // then one, two and ten characters longer.
  const struct {
    std::string line;
    Records records;
  } cases[] = {
      {"BBBB", {{0, "AAAA\n"}, {1, "BBBB\n"}, {2, "CCCC\n"}}},
      {"BBBBB", {{0, "AAAA\n"}, {1, "BBBBB\n"}, {2, "CCCC\n"}}},
      {"BBBBBB", {{0, "AAAA\n"}, {1, "BBBBBB"}, {2, "\n"}, {3, "CCCC\n"}}},
      {"BBBBBBBBBBBBBB",
       {{0, "AAAA\n"}, {1, "BBBBBB"}, {2, "BBBBBB"}, {3, "BB\n"}, {4, "CCCC\n"}}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(testing_support::writeFile(dataFile, "AAAA\n" + c.line + "\nCCCC\n"));
    g_records.clear();
    EXPECT_EQ(layer.run(request), 0) << ::testing::PrintToString(layer.errorMessages);
    EXPECT_EQ(g_records, c.records) << c.line.size() << " characters";
    EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'"),
              std::to_string(c.records.size()))
        << c.line.size() << " characters";
  }
  // The records before the range are counted in the same pieces.
  ASSERT_TRUE(testing_support::writeFile(dataFile, "AAAA\nBBBBBBBBBBBBBB\nCCCC\n"));
  request.firstRecord = 3;
  g_records.clear();
  EXPECT_EQ(layer.run(request), 0);
  EXPECT_EQ(g_records, (Records{{3, "BB\n"}, {4, "CCCC\n"}}));
  layer.engine->functions.Edit_RunEdits = engineRunEdits;
}

}  // namespace
