// The pieces of a run in parts that need no engine: where a data file is
// cut, the part's arguments as the Windows runtime reads them back, the
// result file a part leaves, the run's messages from its parts', a merge
// step that fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands/data_split.h"
#include "cli/commands/parallel_run.h"
#include "cli/commands/part_command.h"
#include "cli/commands/part_merge.h"
#include "database/sqlite_database.h"
#include "platform/child_process.h"
#include "platform/platform.h"
#include "support/error_database.h"
#include "support/temp_dir.h"

using quillark_cli::DataRange;
using quillark_cli::DataShape;
using testing_support::TempDir;

namespace {

std::vector<DataRange> split(const std::string& bytes, int parts, DataShape* shape = nullptr) {
  TempDir dir;
  const std::string path = dir.file("data.dat");
  EXPECT_TRUE(testing_support::writeFile(path, bytes));
  DataShape s;
  std::vector<DataRange> ranges;
  std::string error;
  EXPECT_TRUE(quillark_cli::splitDataFile(path, quillark_cli::equalShares(parts), &s, &ranges, &error))
      << error;
  if (shape != nullptr) *shape = s;
  return ranges;
}

std::string lines(int count, int size, const std::string& end = "\n") {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(size, static_cast<char>('a' + i % 26)) + end;
  return text;
}

// The ranges as "offset+length" texts, to be compared and printed whole.
std::string shown(const std::vector<DataRange>& ranges) {
  std::string text;
  for (const DataRange& r : ranges)
    text += (text.empty() ? "" : " ") + std::to_string(r.offset) + "+" + std::to_string(r.length);
  return text;
}

TEST(DataSplit, CutsAtLineStartsIntoRangesThatCoverTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
    int parts;
    const char* ranges;
  } cases[] = {
      {"ten lines of 9 bytes in 4", lines(10, 9), 4, "0+30 30+20 50+30 80+20"},
      {"no final line feed", lines(10, 9).substr(0, 99), 4, "0+30 30+20 50+30 80+19"},
      {"more parts than lines", lines(3, 9), 8, "0+10 10+10 20+10"},
      {"one line", lines(1, 9), 4, "0+10"},
      {"one line without its line feed", std::string(9, 'x'), 4, "0+9"},
      {"an empty file", "", 4, "0+0"},
      {"carriage returns count in the record", lines(4, 9, "\r\n"), 2, "0+22 22+22"},
      // The line after the middle cut is shorter: the cut moves to the
      // next line of the first line's length.
      {"a short line at the cut", lines(3, 9) + "short\n" + lines(2, 9), 2, "0+36 36+20"},
      // No line but the first has its length: no part can start anywhere.
      {"every later line shorter", lines(1, 9) + lines(9, 5), 4, "0+64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown(split(c.bytes, c.parts)), c.ranges);
  }
}

TEST(DataSplit, TwoWavesTakeThreeQuartersThenTheLastQuarter) {
  // 16 lines of 10 bytes for two jobs: shares 3 3 1 1 of 8.
  EXPECT_EQ(quillark_cli::twoWaveShares(2), (std::vector<int>{3, 3, 1, 1}));
  TempDir dir;
  const std::string path = dir.file("data.dat");
  ASSERT_TRUE(testing_support::writeFile(path, lines(16, 9)));
  DataShape shape;
  std::vector<DataRange> ranges;
  std::string error;
  ASSERT_TRUE(quillark_cli::splitDataFile(path, quillark_cli::twoWaveShares(2), &shape, &ranges,
                                          &error));
  EXPECT_EQ(shown(ranges), "0+60 60+60 120+20 140+20");
}

TEST(DataSplit, ACutPastTheFirstLinesReadIsFound) {
  // The line after the middle is 20,000 bytes long: the cut is the line
  // after it, past the few lines a cut reads first.
  const std::string bytes = lines(50, 9) + std::string(20000, 'x') + "\n" + lines(50, 9);
  const std::vector<DataRange> ranges = split(bytes, 2);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[1].offset, 500u + 20001u);
}

TEST(DataSplit, MeasuresTheFileAsARunDoes) {
  DataShape shape;
  split(lines(10, 9).substr(0, 99), 1, &shape);
  EXPECT_EQ(shape.size, 99u);
  EXPECT_EQ(shape.recordSize, 9);
  EXPECT_EQ(shape.recordsInFile, 10);
  EXPECT_EQ(quillark_cli::recordsInFile(0, 0), 0);
  EXPECT_EQ(quillark_cli::recordsInFile(33, 10), 3);
  EXPECT_EQ(quillark_cli::recordsInFile(32, 10), 3);
}

TEST(DataSplit, AMissingFileIsNamedWithTheReason) {
  DataShape shape;
  std::vector<DataRange> ranges;
  std::string error;
  EXPECT_FALSE(quillark_cli::splitDataFile("no-such-file.dat", quillark_cli::equalShares(4), &shape,
                                           &ranges, &error));
  EXPECT_EQ(error.rfind("cannot read the data file no-such-file.dat: ", 0), 0u) << error;
}

TEST(ChildProcess, ArgumentsReachTheWindowsRuntimeUnchanged) {
  using quillark::platform::windowsCommandLine;
  EXPECT_EQ(windowsCommandLine("q.exe", {"plain", "", "two words", "say \"hi\""}),
            "q.exe plain \"\" \"two words\" \"say \\\"hi\\\"\"");
  // Backslashes are doubled only before a quote, the closing one included.
  EXPECT_EQ(windowsCommandLine("C:\\a b\\q.exe", {"C:\\dir\\", "a\\\\b", "x\\\"y z"}),
            "\"C:\\a b\\q.exe\" C:\\dir\\ a\\\\b \"x\\\\\\\"y z\"");
  EXPECT_EQ(windowsCommandLine("q", {"ends in \\"}), "q \"ends in \\\\\"");
}

// Not a test of its own: the child that WaitForAnySeesTheChildThatEnds
// starts (this program again), which ends when its input is closed.
TEST(ChildProcessChild, DISABLED_EndsAtTheEndOfItsInput) {
  char buffer[64];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
}

TEST(ChildProcess, WaitForAnySeesTheChildThatEnds) {
  using quillark::platform::ChildProcess;
  TempDir dir;
  const std::vector<std::string> child = {
      "--gtest_also_run_disabled_tests",
      "--gtest_filter=ChildProcessChild.DISABLED_EndsAtTheEndOfItsInput"};
  ChildProcess first, second;
  std::string error;
  ASSERT_TRUE(first.start(quillark::platform::executablePath(), child, dir.file("1.txt"), &error))
      << error;
  ASSERT_TRUE(second.start(quillark::platform::executablePath(), child, dir.file("2.txt"), &error))
      << error;
  const std::vector<ChildProcess*> both = {&first, &second};
  // Both wait for their input: none has ended.
  EXPECT_FALSE(ChildProcess::waitForAny(both, 0));
  second.closeInput();
  // Long enough never to run out: the wait ends with the second child.
  ASSERT_TRUE(ChildProcess::waitForAny(both, 600000));
  int code = -1;
  EXPECT_TRUE(second.wait(0, &code));
  EXPECT_EQ(code, 0) << testing_support::readFile(dir.file("2.txt"));
  EXPECT_TRUE(first.running());
  EXPECT_FALSE(first.wait(0, &code));
  first.closeInput();
  EXPECT_TRUE(ChildProcess::waitForAny(both, 600000));
  EXPECT_TRUE(first.wait(600000, &code));
  EXPECT_EQ(code, 0) << testing_support::readFile(dir.file("1.txt"));
  // None left running: nothing to wait for.
  EXPECT_TRUE(ChildProcess::waitForAny(both, 600000));
}

TEST(PartResult, ReadsBackWhatWasWritten) {
  TempDir dir;
  quillark_cli::PartResult written;
  written.status = 3;
  written.result = -1;
  written.lines = 5000000000LL;
  written.processed = 1200;
  written.errorRecords = 7;
  written.errors = 9;
  written.messages = {"Unable to load edit set X", "two\nlines \\ and a backslash", ""};
  ASSERT_TRUE(quillark_cli::writePartResult(dir.file("r.txt"), written));
  quillark_cli::PartResult read;
  ASSERT_TRUE(quillark_cli::readPartResult(dir.file("r.txt"), &read));
  EXPECT_EQ(read.status, 3);
  EXPECT_EQ(read.result, -1);
  EXPECT_EQ(read.lines, 5000000000LL);
  EXPECT_EQ(read.processed, 1200);
  EXPECT_EQ(read.errorRecords, 7);
  EXPECT_EQ(read.errors, 9);
  EXPECT_EQ(read.messages, written.messages);
  // A part that ended before it finished its file left no result.
  const std::string bytes = testing_support::readFile(dir.file("r.txt"));
  ASSERT_TRUE(testing_support::writeFile(dir.file("cut.txt"), bytes.substr(0, bytes.size() - 4)));
  EXPECT_FALSE(quillark_cli::readPartResult(dir.file("cut.txt"), &read));
  EXPECT_FALSE(quillark_cli::readPartResult(dir.file("missing.txt"), &read));
}

TEST(MergedMessages, TheSetUpsMessagesOnceThenEachPartsOwn) {
  using V = std::vector<std::string>;
  EXPECT_EQ(quillark_cli::mergedMessages({V{"set-up", "a"}, V{"set-up", "b", "c"}, V{"set-up"}}),
            (V{"set-up", "a", "b", "c"}));
  EXPECT_EQ(quillark_cli::mergedMessages({V{}, V{"x"}}), (V{"x"}));
  EXPECT_EQ(quillark_cli::mergedMessages({}), V{});
}

TEST(RangeProcessed, AsTheRunInformationWritesIt) {
  EXPECT_EQ(quillark_cli::rangeProcessedText(100, 0, 9), "1 - 10");
  EXPECT_EQ(quillark_cli::rangeProcessedText(100, 200, 300), "100 - 100");
  EXPECT_EQ(quillark_cli::rangeProcessedText(0, 0, -1), "0 - 0");
}

}  // namespace

// A merge step that fails ends the merge: the part is named with the
// reason, no later part is taken, and finishing says the same.
TEST(PartMerge, APartWithOtherTablesOrNoDatabaseEndsTheMergeNamed) {
  struct Case {
    const char* second;  // what the second part's file holds
    std::string error;   // the start of the merge's error
  };
  TempDir dir;
  const std::string first = dir.file("first.db"), second = dir.file("second.db"),
                    third = dir.file("third.db");
  const Case cases[] = {
      {"runproblems", "the tables of part 2 differ from those of the first part"},
      {"text", second + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    ASSERT_TRUE(testing_support::createErrorDatabase(first));
    ASSERT_TRUE(testing_support::createErrorDatabase(third));
    if (std::string(c.second) == "text") {
      ASSERT_TRUE(testing_support::writeFile(second, std::string(4096, 'x')));
    } else {
      ASSERT_TRUE(testing_support::createErrorDatabase(second));
      quillark::db::Connection db;
      ASSERT_TRUE(db.open(second, quillark::db::OpenMode::kReadWrite));
      ASSERT_TRUE(db.execute("CREATE TABLE runproblems( problemnum INTEGER, problem TEXT,"
                             " occurrences INTEGER, firstrecnum INTEGER );"));
    }
    quillark_cli::PartMerge merge;
    EXPECT_TRUE(merge.add({first, 0, true}));
    merge.add({second, 10, true});  // copied when the next part comes
    EXPECT_FALSE(merge.add({third, 20, true}));
    EXPECT_EQ(merge.error().rfind(c.error, 0), 0u) << merge.error();
    EXPECT_FALSE(merge.finish(quillark_cli::WholeRun{}));
    EXPECT_EQ(merge.error().rfind(c.error, 0), 0u) << merge.error();
  }
}
