// The command line: its options, and the demo end to end (the library and
// the engine stand beside this program, as beside the real one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands/arguments.h"
#include "cli/commands/demo.h"
#include "cli/commands/exit_codes.h"
#include "cli/commands/input_guard.h"
#include "cli/commands/record_count.h"
#include "cli/commands/record_range.h"
#include "cli/commands/run_result.h"
#include "cli/host/quillark_library.h"
#include "cli/terminal/messages.h"
#include "support/temp_dir.h"

using quillark_cli::RunArguments;
using testing_support::TempDir;

namespace {

// Mixes the two spellings, "--name=value" and "--name value", in one command line, so both have to
// reach the same fields. The parse is asserted, not expected, because the checks below would mean
// nothing on a half-filled structure; on failure the parser's own text is printed.
TEST(CliArgumentsTest, RunOptionsFillEveryArgument) {
  RunArguments a;
  std::string error;
  ASSERT_TRUE(quillark_cli::parseRunArguments(
      {"--metafile=dir/p.meta", "--layout", "PERSONNEL", "--data=p.dat",
       "--editset", "A", "--editset", "B", "--id", "1,2", "--id", "3",
       "--sort", "2", "--flags", "0x83", "--option", "1,5", "--first", "10",
       "--last", "20", "--suppress-error-records", "--detail-limit=7",
       "--last-error", "-1", "--first-error=-2",
       "--format", "csv", "--select", "summary", "--report", "r.csv",
       "--errors-only-summary", "--stop-on-clean"},
      &a, &error))
      << error;
  // The value given was dir/p.meta, so the folder part must be split off before the name is stored
  // here.
  EXPECT_EQ(a.metafileName, "p.meta");
  EXPECT_EQ(a.editSetTags, (std::vector<std::string>{"A", "B"}));
  // A comma list and a repeated option add to the same vector in command-line order: "1,2" and
  // then "3" give 1, 2, 3.
  EXPECT_EQ(a.identifierTags, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.sortedIdentifierTags, std::vector<int>{2});
  // The flags accept hexadecimal: 0x83 is stored as the number 131.
  EXPECT_EQ(a.runFlags, 0x83);
  ASSERT_EQ(a.editOptions.size(), 1u);
  EXPECT_EQ(a.editOptions[0].value1, 1);
  EXPECT_EQ(a.editOptions[0].value2, 5);
  // "1,5" fills only the first two values; a value left out of the list must read as zero.
  EXPECT_EQ(a.editOptions[0].value6, 0);
  // Kept apart from the number itself, since recordRange takes both and treats a last record that
  // was not given as "run to the end".
  EXPECT_TRUE(a.lastGiven);
  EXPECT_EQ(a.lastRecord, 20);
  EXPECT_EQ(a.detailedErrorLimit, 7);
  ReportOptions o = a.report.options();
  // Names become the library's numbers: csv is 1 here, and so is summary in the next check.
  EXPECT_EQ(o.reportFormat, 1);
  EXPECT_EQ(o.reportSelection, 1);
  EXPECT_STREQ(o.reportFileName, "r.csv");
  EXPECT_EQ(o.summaryFileName, nullptr);  // the library's default name
  // A negative number after a space must be read as the option's value, not as another option; the
  // "=" spelling is covered by -2 below.
  EXPECT_EQ(o.lastErrorRecord, -1);
  EXPECT_EQ(o.firstErrorRecord, -2);
  EXPECT_EQ(o.errorsOnlySummary, 1);
  EXPECT_EQ(o.stopOnCleanRecord, 1);
}

TEST(CliArgumentsTest, BadCommandLinesAreRefusedWithAReason) {
  // Each row breaks one rule and leaves the rest of its command line valid, so the expected text
  // can come only from that fault. The option list has seven numbers, one over the limit of six,
  // and "--editset=" with nothing after it reads the same as a missing value.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--layout", "L", "--data", "d"}, "--metafile is required"},
      {{"--metafile", "m", "--layout", "L"}, "--data is required"},
      {{"--metafile", "m", "--data", "d", "--layout"}, "--layout: 1 required TEXT missing"},
      {{"--metafile", "m", "--data", "d", "--layout", "L", "--bogus"},
       "The following argument was not expected: --bogus"},
      {{"--metafile", "m", "--data", "d", "--layout", "L", "--flags", "x"},
       "Could not convert: --flags = x"},
      {{"--metafile", "m", "--data", "d", "--layout", "L", "--id=1,x"},
       "Could not convert: --id = 1,x"},
      {{"--metafile", "m", "--data", "d", "--layout", "L", "--option", "1,2,3,4,5,6,7"},
       "--option: '1,2,3,4,5,6,7' is not one to six numbers V1[,V2..V6]"},
      {{"--metafile", "m", "--data", "d", "--layout", "L", "--format=pdf"},
       "--format: 'pdf' is not one of text, csv, html, jsonl"},
      {{"--metafile", "m", "--data", "d", "--layout", "L", "--editset="},
       "--editset: 1 required TEXT missing"},
  };
  for (const auto& c : cases) {
    RunArguments a;
    std::string error;
    EXPECT_FALSE(quillark_cli::parseRunArguments(c.args, &a, &error));
    // One line, naming the option and where to read more.
    EXPECT_EQ(error, "quillark: " + std::string(c.error) + "; try 'quillark run --help'");
  }
}

// What a script reads from the exit status: a run that did not give a whole
// answer must never look like data that passed or failed.
TEST(CliExitCodeTest, TheWorstOutcomeDecides) {
  // Short names keep each row of the table on one line.
  const int finished = QUILLARK_STATUS_FINISHED, halted = QUILLARK_STATUS_HALTED,
            failed = QUILLARK_STATUS_FAILED, clean = QUILLARK_STATUS_STOPPED_CLEAN;
  // The rows fix an order of precedence. A nonzero report code outranks a halt, a halt outranks
  // problems and edits that did not run, and those outrank failed records. For example, halted
  // with report code 2 and 7 error records gives kReportsFailed, not kHalted. The count of edits
  // not run stands last with a default, so rows that leave it out mean zero.
  const struct {
    int result, status, reportCode, errorRecords, exitCode, editsNotRun = 0;
  } cases[] = {
      // Edits that did not run are never a pass, nor a plain failure.
      {0, finished, 0, 0, quillark_cli::kProblems, 1},
      {0, finished, 0, 7, quillark_cli::kProblems, 2},
      {0, halted, 0, 7, quillark_cli::kHalted, 2},
      {0, finished, 2, 7, quillark_cli::kReportsFailed, 2},
      {0, finished, 0, 0, quillark_cli::kPassed},
      {0, finished, 0, 7, quillark_cli::kRecordsFailed},
      {-1, finished, 0, 7, quillark_cli::kProblems},
      {0, halted, 0, 7, quillark_cli::kHalted},
      {-1, halted, 0, 0, quillark_cli::kHalted},
      {-2, clean, 0, 3, quillark_cli::kStoppedClean},
      {0, halted, 2, 7, quillark_cli::kReportsFailed},
      {0, finished, 4, 0, quillark_cli::kReportsFailed},
      {-1, failed, 0, 0, quillark_cli::kFailed},
      {-1, QUILLARK_STATUS_IDLE, 0, 0, quillark_cli::kFailed},
  };
  for (const auto& c : cases) {
    quillark_cli::RunOutcome o;
    o.result = c.result;
    o.status = c.status;
    o.reportCode = c.reportCode;
    o.errorRecords = c.errorRecords;
    o.editsNotRun = c.editsNotRun;
    // The inputs are printed because a failure inside the loop would not otherwise show which row
    // it came from.
    EXPECT_EQ(quillark_cli::runExitCode(o), c.exitCode)
        << c.result << " " << c.status << " " << c.reportCode << " " << c.errorRecords << " "
        << c.editsNotRun;
  }
}

TEST(CliResultTest, TheResultLineSaysHowManyEditsDidNotRun) {
  // Status and the three failed records stay the same for all rows; only the result and the number
  // of edits not run change. The record count is therefore seen to give way in the line once the
  // run was not whole.
  quillark_cli::RunOutcome o;
  o.status = QUILLARK_STATUS_FINISHED;
  o.errorRecords = 3;
  const struct {
    int result, editsNotRun;
    const char* line;
  } cases[] = {
      {0, 0, "Result: 3 records failed edits"},
      {0, 1, "Result: 1 edit did not run (see the messages above)"},
      {0, 2, "Result: 2 edits did not run (see the messages above)"},
      {-1, 0, "Result: the run met problems (see the messages above)"},
      {-1, 2, "Result: the run met problems and 2 edits did not run (see the messages above)"},
  };
  for (const auto& c : cases) {
    o.result = c.result;
    o.editsNotRun = c.editsNotRun;
    // Only the first line is compared, so the function must always return at least one, and lines
    // after it may change without breaking this test.
    EXPECT_EQ(quillark_cli::resultLines(o, {}, "errors.db", "edits_log.txt").front(), c.line);
  }
}

TEST(CliRecordRangeTest, AnEmptyRangeIsRefusedAndAnOverlongOneCut) {
  // Records are numbered from 0, so 10 records end at 9 and "--last 10" is already one too far.
  // The row with 2147483647 holds the largest int: code that added one to the last record before
  // comparing would overflow. A first record at or past the count is refused, and an empty file
  // has its own wording.
  const struct {
    int first, last;
    bool lastGiven;
    int records;
    int wantLast;
    const char* note;
    const char* refusal;
  } cases[] = {
      {0, -1, false, 10, 9, "", ""},
      {3, 5, true, 10, 5, "", ""},
      {9, 9, true, 10, 9, "", ""},
      {0, 10, true, 10, 9, "--last 10 is past the end of d.dat, which holds 10 records: "
                                 "the run stops at record 9", ""},
      {0, 2147483647, true, 1, 0, "--last 2147483647 is past the end of d.dat, which holds 1 "
                                  "record: the run stops at record 0", ""},
      {10, -1, false, 10, -1, "", "--first 10 is past the end of d.dat, which holds 10 records "
                                  "(0 to 9)"},
      {0, -1, false, 0, -1, "", "the data file d.dat holds no record"},
  };
  for (const auto& c : cases) {
    const quillark_cli::RecordRange range =
        quillark_cli::recordRange(c.first, c.last, c.lastGiven, c.records, "d.dat");
    EXPECT_EQ(range.refusal, c.refusal) << c.first << " " << c.last << " " << c.records;
    EXPECT_EQ(range.note, c.note) << c.first << " " << c.last << " " << c.records;
    // A refused range has no usable end, so the -1 in those rows is a filler and is not compared.
    if (range.refusal.empty()) {
      EXPECT_EQ(range.last, c.wantLast) << c.first << " " << c.last;
    }
  }
}

TEST(CliDataFileShapeTest, TheFirstLineOfAnotherLengthIsFound) {
  TempDir dir;
  const struct {
    const char* bytes;
    int records;
    long long firstLength, otherLine, otherLength;
  } cases[] = {
      {"", 0, -1, 0, 0},
      {"abc\n", 1, 3, 0, 0},
      {"abc\nabc\nabc", 3, 3, 0, 0},  // the last without its line feed
      {"abc\r\nabc\r\n", 2, 4, 0, 0},
      {"abc\nab\nabcd\n", 3, 3, 2, 2},
      {"abc\nabc\nabcdefg", 3, 3, 3, 7},
      {"abc\n\n", 2, 3, 2, 0},
      {"abcdefgh\nabcdefgh\nabc\n", 3, 8, 3, 3},  // a first line longer than a stretch
      {"ab\nab\nab\nab\nabc\nab\nabcd\n", 7, 2, 5, 3},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file("shape.dat");
    ASSERT_TRUE(testing_support::writeFile(path, c.bytes));
    // Read whole, and in stretches read at once that cut lines anywhere:
    // before a feed, on it, after it, past a whole line.
    for (long long chunk : {0LL, 1LL, 2LL, 3LL, 5LL}) {
      quillark_cli::DataFileShape shape;
      ASSERT_TRUE(chunk == 0 ? quillark_cli::measureDataFile(path, &shape)
                             : quillark_cli::measureDataFileInChunks(path, chunk, &shape));
      const std::string seen = std::string(c.bytes) + " in stretches of " + std::to_string(chunk);
      EXPECT_EQ(shape.records, c.records) << seen;
      EXPECT_EQ(shape.firstLength, c.firstLength) << seen;
      EXPECT_EQ(shape.otherLine, c.otherLine) << seen;
      EXPECT_EQ(shape.otherLength, c.otherLength) << seen;
    }
  }
  quillark_cli::DataFileShape none;
  EXPECT_FALSE(quillark_cli::measureDataFile(dir.file("missing.dat"), &none));
}

TEST(CliInputGuardTest, PathsAreComparedAsFiles) {
  TempDir dir;
  const std::string data = dir.file("data.dat");
  ASSERT_TRUE(testing_support::writeFile(data, "x\n"));
  // Takes off the 8 characters of "data.dat" but keeps the trailing separator, which the next line
  // reads back so that the test works with either kind of slash.
  const std::string folder = data.substr(0, data.size() - 8);
  const std::string sep = folder.substr(folder.size() - 1);
  EXPECT_TRUE(quillark_cli::sameFile(data, folder + "." + sep + "data.dat"));
  // Neither spelling exists on disk, yet they must match: an output file is often not there before
  // the run.
  EXPECT_TRUE(quillark_cli::sameFile(folder + "missing.txt", folder + "." + sep + "missing.txt"));
  EXPECT_FALSE(quillark_cli::sameFile(data, folder + "other.dat"));
  EXPECT_FALSE(quillark_cli::sameFile(folder + "a.txt", folder + "b.txt"));
  EXPECT_FALSE(quillark_cli::sameFile(data, ""));
  // The first output matches no input and the second one does, so every pair must be tried. The
  // text names the option and the input it would destroy.
  EXPECT_EQ(quillark_cli::outputOverInput({{"--report", "r.txt"}, {"--summary", data}},
                                          {{"the log", "log.txt"}, {"the data file", data}}),
            "--summary " + data + " would overwrite the data file " + data);
  EXPECT_EQ(quillark_cli::outputOverInput({{"--report", folder + "r.txt"}},
                                          {{"the data file", data}}),
            "");
}

TEST(CliMessagesTest, EqualMessagesAreCountedInTheOrderFirstMet) {
  // "b" comes first because it was met first, not because it is the most frequent; a message seen
  // once gets no count.
  EXPECT_EQ(quillark_cli::groupedMessages({"b", "a", "b", "b", "c"}),
            (std::vector<std::string>{"quillark: b (3 times)", "quillark: a", "quillark: c"}));
  EXPECT_TRUE(quillark_cli::groupedMessages({}).empty());
  // The library keeps a text only its first 100 times; the database's count
  // is the true one, and a text the list does not hold is not made up.
  std::vector<std::string> kept(100, "b");
  // With "a" in front the list order differs from that of the counts, which start with "b". The
  // result must follow the list, take 5000 in place of the 100 kept, and drop "z".
  kept.insert(kept.begin(), "a");
  EXPECT_EQ(quillark_cli::groupedMessages(kept, {{"b", 5000}, {"a", 1}, {"z", 7}}),
            (std::vector<std::string>{"quillark: a", "quillark: b (5000 times)"}));
}

TEST(CliDemoTest, DemoWritesEveryReport) {
  TempDir dir;
  quillark_host::QuillarkLibrary lib;
  ASSERT_TRUE(lib.loaded());
  quillark_cli::DemoArguments d;
  d.records = 500;
  // Only a path is formed here; the demo command has to create the folder itself.
  d.folder = dir.file("demo");
  EXPECT_EQ(quillark_cli::demoCommand(lib, d), 0);
  // Follows the separator already used in the temporary path, so the names below suit the
  // platform.
  const char sep = d.folder.find('\\') != std::string::npos ? '\\' : '/';
  std::string report = testing_support::readFile(d.folder + sep + "personnel_report.txt");
  std::string summary = testing_support::readFile(d.folder + sep + "personnel_summary.txt");
  std::string csv = testing_support::readFile(d.folder + sep + "personnel_report.csv");
  // rfind with position 0 can match only at the start, so this tests the prefix without searching
  // the whole report.
  EXPECT_EQ(report.rfind("              Report File - ", 0), 0u);
  EXPECT_NE(report.find("Record #"), std::string::npos);
  EXPECT_EQ(summary.rfind("             Summary File - ", 0), 0u);
  EXPECT_EQ(csv.rfind("Record Number,EmployeeId,LastName,FirstName,Edit Name,"
                      "Message Type,Reason for Failure,Field Name,Field Value\r\n",
                      0),
            0u);
}

}  // namespace
