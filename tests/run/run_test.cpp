// Runs from their set-up to their end: the run log, the measuring of the
// data file, the record range, progress and halting, the set-up problems
// and the override fields.  This program has a folder of its own (runs put
// their log and error database beside the executable).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>
#include <string>
#include <vector>

#include "metafile_builder.h"
#include "layer/run_state.h"
#include "run/run_fixture.h"

namespace {

using namespace run_test;

TEST_F(RunTest, EmptyDataFileWritesEveryLogLineInOrder) {
  ASSERT_TRUE(testing_support::writeFile(dataFile, ""));
  EXPECT_EQ(layer.run(request), 0);
  EXPECT_EQ(layer.status(), 2);
  EXPECT_TRUE(layer.messages().empty());
  const std::regex expected(
      "Metafile initialized\\.\r\n"
      "Data file opened\\.\r\n"
      "Record size calculated: 0\r\n"
      "File size: 0\r\n"
      "Number of records: 0\r\n"
      "Error database prepared\\.\r\n"
      "Editsets loaded\\.\r\n"
      "Begin running edits: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\r\n\r\n"
      "Finished running edits: \\d\\d:\\d\\d:\\d\\d\r\n"
      "Finished writing edits report\\.");
  EXPECT_TRUE(std::regex_match(log(), expected)) << log();
  EXPECT_EQ(probe.openHandles(), 0);
}

// The record size is the number of characters before the first line feed, so a carriage return
// counts: ten letters and "\r\n" give 11. A file without a line feed is one record of its whole
// length, here 12. A last line without its line feed still counts, so 32 bytes of ten-letter lines
// are 3 records, as 33 bytes are.
TEST_F(RunTest, RecordSizeAndCountComeFromTheFirstLine) {
  const struct {
    const char* bytes;
    int recordSize;
    int records;
  } cases[] = {
      {"AAAAAAAAAA\nBBBBBBBBBB\nCCCCCCCCCC\n", 10, 3},
      {"AAAAAAAAAA\nBBBBBBBBBB\nCCCCCCCCCC", 10, 3},
      {"AAAAAAAAAA\r\nBBBBBBBBBB\r\n", 11, 2},
      {"NO LINE FEED", 12, 1},
  };
  request.editSetTagList.clear();
  for (const auto& c : cases) {
    ASSERT_TRUE(testing_support::writeFile(dataFile, c.bytes));
    EXPECT_EQ(layer.run(request), 0) << c.bytes;
    std::string text = log();
    EXPECT_NE(text.find("Record size calculated: " + std::to_string(c.recordSize) + "\r\n"),
              std::string::npos) << c.bytes;
    EXPECT_NE(text.find("Number of records: " + std::to_string(c.records) + "\r\n"),
              std::string::npos) << c.bytes;
  }
}

TEST_F(RunTest, ProgressEveryHundredRecordsAndOnceAtTheEnd) {
  writeData(250);
  request.progressCallback = recordProgress;
  request.lastRecord = 249;
  EXPECT_EQ(layer.run(request), 0) << (layer.messages().empty() ? "" : layer.messages()[0]);
  ASSERT_EQ(g_progress.size(), 3u);
  EXPECT_EQ(g_progress[0].processed, 100);
  EXPECT_EQ(g_progress[1].processed, 200);
  EXPECT_EQ(g_progress[2].processed, 250);
  EXPECT_EQ(g_progress[2].remaining, 0.0);
  for (const Progress& p : g_progress) EXPECT_EQ(p.total, 250);
  EXPECT_GT(g_progress[2].errorRecords, 0);
  EXPECT_GE(g_progress[2].errors, g_progress[2].errorRecords);
  EXPECT_EQ(layer.status(), 2);
}

TEST_F(RunTest, RangeOfRecords) {
  writeData(100);
  request.editSetTagList.clear();
  request.progressCallback = recordProgress;
  const struct {
    int first, last, processed, total;
  } cases[] = {
      {0, 9, 10, 10},
      {90, 200, 10, 111},   // the end of the file ends the loop
      {150, 200, 0, 51},    // starts beyond the end
      {5, 2, 0, 2},         // a reversed range asks for |2 - 5 + 1| records
      {-3, 1, 2, 5},
  };
  for (const auto& c : cases) {
    g_progress.clear();
    request.firstRecord = c.first;
    request.lastRecord = c.last;
    EXPECT_EQ(layer.run(request), 0);
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.back().processed, c.processed) << c.first << "-" << c.last;
    EXPECT_EQ(g_progress.back().total, c.total) << c.first << "-" << c.last;
    EXPECT_EQ(layer.status(), 2);
  }
}

TEST_F(RunTest, HaltFinishesTheRecordAndEndsTheRun) {
  writeData(1000);
  request.progressCallback = recordProgress;
  g_haltLayer = &layer;
  g_haltAt = 300;
  layer.halt();  // before the run: forgotten by its reset
  EXPECT_EQ(layer.run(request), 0);
  EXPECT_EQ(layer.status(), 3);
  ASSERT_EQ(g_progress.size(), 4u);
  EXPECT_EQ(g_progress[2].processed, 300);
  EXPECT_EQ(g_progress[3].processed, 300);
  EXPECT_EQ(g_progress[3].remaining, 0.0);
  // The halted run still reaches its end.
  EXPECT_NE(log().find("Finished writing edits report."), std::string::npos);
}

TEST_F(RunTest, HaltFromAnotherThreadWithoutProgressCallback) {
  writeData(200000);
  request.editSetTagList = {"PERS_CORE"};
  std::thread host([this] {
    while (layer.status() != 1) std::this_thread::yield();
    layer.halt();
  });
  EXPECT_EQ(layer.run(request), 0);
  host.join();
  EXPECT_EQ(layer.status(), 3);
  EXPECT_LT(std::stoi(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'")),
            200000);
}

TEST_F(RunTest, StopAfterACleanRecord) {
  writeData(20);
  request.editSetTagList.clear();
  request.reportOptions.stopOnCleanRecord = 1;
  request.progressCallback = recordProgress;
  EXPECT_EQ(layer.run(request), -2);
  EXPECT_EQ(layer.status(), -2);
  EXPECT_TRUE(g_progress.empty());
  EXPECT_EQ(probe.openHandles(), 0);
}

TEST_F(RunTest, SetUpProblemsLetTheRunGoOn) {
  writeData(10);
  const EditOption rejected = {99, 0, 0, 0, 0, 0};
  const EditOption accepted = {2, 1, 0, 0, 0, 0};
  request.editOptionsList = {rejected, accepted, rejected};
  request.editSetTagList = {"PERS_CORE", "NO_SUCH_SET"};
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(layer.status(), 2);
  // The set that failed to load is still run on every record, and the
  // engine's refusal of each of those runs is a message too, as is its
  // refusal of the set's summaries.
  std::vector<std::string> expected = {"Unable to load edit set NO_SUCH_SET",
                                       "A problem occurred in setting edit options.",
                                       "A problem occurred in setting edit options."};
  expected.insert(expected.end(), 11,
                  "Edit set NO_SUCH_SET is not loaded for layout PERSONNEL");
  EXPECT_EQ(layer.messages(), expected);
  std::string text = log();
  size_t first = text.find("A problem occurred in setting edit options.\r\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(text.find("A problem occurred in setting edit options.\r\n", first + 1),
            std::string::npos);
  EXPECT_EQ(probe.callCount("Edit_SetEditOptions"), 3);
}

TEST_F(RunTest, EngineFailuresBecomeMessages) {
  writeData(10);
  const struct {
    const char* function;
    int nth;
    std::vector<std::string> messages;
  } cases[] = {
      {"Edit_GetEngineVersion", 1, {"no version"}},
      {"Edit_GetMetafileVersion", 1, {"no version"}},
      {"Edit_RunEdits", 3, {"no version"}},
      {"Edit_GetCursorDataByName", 1,
       {"A problem occurred in retrieving record layout information."}},
      {"Edit_FieldDataByNumber", 2,
       {"A problem occurred in retrieving report identifiers."}},
      {"Edit_FieldDataByNumber", 3,
       {"A problem occurred in retrieving sorted report identifiers."}},
  };
  for (const auto& c : cases) {
    probe.resetFaults();
    probe.Orven_TestControl(ORVEN_TEST_FAIL_NTH, c.function, c.nth, "no version");
    EXPECT_EQ(layer.run(request), -1) << c.function;
    EXPECT_EQ(layer.messages(), c.messages) << c.function;
    EXPECT_EQ(layer.status(), 2) << c.function;
  }
}

TEST_F(RunTest, OverrideFieldsAreNeverSkippedWhenEmpty) {
  writeData(5);
  EXPECT_EQ(layer.run(request), 0);
  EXPECT_EQ(probe.callCount("Edit_NeverSkipEmptyField"), 1);

  const struct {
    const char* function;
    const char* message;
    int declared;
  } cases[] = {
      {"Edit_NeverSkipEmptyField", "A problem occurred while calling Edit_NeverSkipEmptyField", 1},
      {"Edit_CursorEof", "A problem occurred while setting Never Skip Empty Field for override fields", 0},
      {"Edit_GetCursorIntByName", "A problem occurred while fetching a field number for override fields", 0},
  };
  for (const auto& c : cases) {
    probe.resetFaults();
    probe.Orven_TestControl(ORVEN_TEST_FAIL_ALL, c.function, 0, "refused");
    // The override procedure's problems do not change the run's result.
    EXPECT_EQ(layer.run(request), 0) << c.function;
    EXPECT_EQ(layer.messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(probe.callCount("Edit_NeverSkipEmptyField"), c.declared) << c.function;
  }

  // A cursor that cannot move on ends the procedure instead of looping.
  probe.resetFaults();
  probe.Orven_TestControl(ORVEN_TEST_FAIL_ALL, "Edit_CursorNext", 0, "stuck");
  EXPECT_EQ(layer.run(request), 0);
}

TEST_F(RunTest, ErrorDatabaseFolderIsCreatedWhenMissing) {
  writeData(3);
  std::string folder = quillark::executableDirectory() + "ORVEN Databases";
  std::remove((folder + quillark::platform::pathSeparator() + "errors.db").c_str());
  // With an error code, remove_all reports a failure there instead of throwing.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  EXPECT_EQ(layer.run(request), 0);
  std::uint64_t size = 0;
  // Only the success of the call matters: it shows that the run made both the folder and the
  // database. The size itself is not looked at.
  EXPECT_TRUE(quillark::platform::fileSize(
      (folder + quillark::platform::pathSeparator() + "errors.db").c_str(), &size));
}

TEST_F(RunTest, ARunClosesWhatAnInterruptedRunLeftOpen) {
  writeData(3);
  int leftOver = -1;
  {
    // A run that ends without closing its handle itself, as one that
    // unwinds does.
    quillark::Run interrupted(layer);
    ASSERT_TRUE(interrupted.openMetafile(layer.engine()->functions, metafile.c_str()));
    leftOver = interrupted.engineHandle();
  }
  EXPECT_EQ(layer.run(request), 0);
  EXPECT_NE(probe.Edit_Exit(leftOver), 0);  // already closed
}

// The second run fails on its missing data file name, after the metafile was opened. Its log is
// exactly those two lines, so nothing of the first run's longer log is left.
TEST_F(RunTest, TwoRunsInARowLogOnlyTheSecond) {
  writeData(3);
  request.configuration = "first";
  EXPECT_EQ(layer.run(request), 0);
  request.dataFileName = nullptr;
  EXPECT_EQ(layer.run(request), -1);
  EXPECT_EQ(log(), "Metafile initialized.\r\nData file name is NULL.");
}

TEST_F(RunTest, TheErrorDatabaseHoldsTheRun) {
  writeData(300);
  request.progressCallback = recordProgress;
  ASSERT_EQ(layer.run(request), 0);
  // The closing progress call carries the run's final counts, which the database must repeat both
  // as rows of errorrecs and as a value in editrun.
  const Progress& last = g_progress.back();
  EXPECT_EQ(scalar("SELECT count(*) FROM errorrecs"), std::to_string(last.errorRecords));
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Processed Records'"), "300");
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Total Error Records'"),
            std::to_string(last.errorRecords));
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Record Layout'"),
            "Personnel record [PERSONNEL] [HR]");
  // Every edit of the two sets once: the shared ones from the first set.
  EXPECT_EQ(scalar("SELECT count(*) FROM editsummaries"), "18");
  EXPECT_EQ(scalar("SELECT count(*) FROM sortedrecidentifiers"), "1");
  // What is stored for a sorted identifier is the name of the errorrecs column that holds its
  // value, not the value.
  EXPECT_EQ(scalar("SELECT sortedid0 FROM sortedrecidentifiers"), "id1val");
  // Every error record has its failures (warnings alone make failures of
  // records that are no error records).
  EXPECT_EQ(scalar("SELECT count(*) FROM errorrecs WHERE recnum NOT IN "
                   "(SELECT recnum FROM editfailures)"), "0");
  EXPECT_EQ(scalar("SELECT id1 FROM errorrecs LIMIT 1"), "LastName");
}

// A layout of two fields and one edit that fails on every record but "ok".
const char kEveryRecordFails[] = R"sql(
INSERT INTO EE_Agencies VALUES (1, 'T', 'Tests');
INSERT INTO EE_Layouts VALUES (1, 'L', 'Layout', 1, 8);
INSERT INTO EE_Fields VALUES (1, 1, 'A', NULL, 'A', 2), (2, 2, 'B', NULL, 'A', 4);
INSERT INTO EE_LayoutFieldsPivot VALUES (1, 1, 1), (1, 2, 10);
INSERT INTO EE_EditSets VALUES (1, 'S', 'Set', 1);
INSERT INTO EE_Edits VALUES (1, 'E1', 'A is ok', '', 'A = "ok"', NULL);
INSERT INTO EE_EditMessages VALUES (1, 1, 1, 'E', 'A is not ok');
INSERT INTO EE_EditSetEditsPivot VALUES (1, 1, 1, 0);
)sql";

// Ten records, numbered 0 to 9, over a metafile of its own. A is "xx" or "yy" and never "ok", so
// each record has exactly one error. The first line sets the record size to 8, while B starts at
// position 10.
class SmallRunTest : public RunTest {
 protected:
  void SetUp() override {
    // The base set-up comes first: it prepares the request and the metafile path that the lines
    // below change and overwrite.
    RunTest::SetUp();
    std::string error;
    ASSERT_TRUE(orven_samples::buildMetafile(
        orven_samples::metafileSchemaSql() + kEveryRecordFails, metafile, &error))
        << error;
    request.layoutTag = "L";
    request.editSetTagList = {"S"};
    request.identifierTagList = {1, 2};
    request.sortedIdentifierTagList = {};
    // Eight characters a record; B lies beyond them.
    std::string data = "xxxxxxxx\n";
    for (int i = 0; i < 9; ++i) data += "yy\n";
    ASSERT_TRUE(testing_support::writeFile(dataFile, data));
  }
};

TEST_F(RunTest, EveryFiftyThousandRecordsTheLogGetsALine) {
  writeData(100000);
  request.editSetTagList = {"PERS_CORE"};
  ASSERT_EQ(layer.run(request), 0);
  std::string text = log();
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\r\n\d\d:\d\d:\d\d 50000\r\n)")));
  // The last record of the file is itself a multiple of 50000 and gets its line too.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\r\n\d\d:\d\d:\d\d 100000\r\n)")));
}

TEST_F(SmallRunTest, StopOnCleanRecordNeverStopsWhenEveryRecordFails) {
  request.reportOptions.stopOnCleanRecord = 1;
  request.progressCallback = recordProgress;
  EXPECT_EQ(layer.run(request), 0);
  EXPECT_EQ(layer.status(), 2);
  EXPECT_EQ(g_progress.back().processed, 10);
}

TEST_F(SmallRunTest, ErrorRecordRowCarriesTheLastEditSetsCount) {
  // The second set finds nothing: the record is an error record all the
  // same, and its row holds the second set's count.
  std::string error;
  // The metafile is built again at the same path with a second set that has no edits. Each record
  // then has one error from S and none from QUIET.
  ASSERT_TRUE(orven_samples::buildMetafile(
      orven_samples::metafileSchemaSql() + kEveryRecordFails +
          "INSERT INTO EE_EditSets VALUES (2, 'QUIET', 'Nothing fails', 1);",
      metafile, &error))
      << error;
  request.editSetTagList = {"S", "QUIET"};
  ASSERT_EQ(layer.run(request), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM errorrecs"), "10");
  // A maximum of 0 over ten rows means that the count of 1 from S was replaced in each row, not
  // added to.
  EXPECT_EQ(scalar("SELECT max(errcount) FROM errorrecs"), "0");
}

TEST_F(SmallRunTest, DetailedErrorLimitStopsTheRowsNotTheCounting) {
  request.detailedErrorLimit = 5;
  request.progressCallback = recordProgress;
  ASSERT_EQ(layer.run(request), 0);
  EXPECT_EQ(g_progress.back().errorRecords, 10);
  EXPECT_EQ(g_progress.back().errors, 10);
  // A limit of 5 leaves 4 rows: records 0 to 3 bring the error count to 4, and the fifth error
  // reaches the limit, so record 4 and those after it get no row. The counts above still go to 10.
  EXPECT_EQ(scalar("SELECT count(*) FROM errorrecs"), "4");
  EXPECT_EQ(scalar("SELECT max(recnum) FROM errorrecs"), "3");
  EXPECT_EQ(scalar("SELECT value FROM editrun WHERE key = 'Detailed error limit'"), "5");
}

// Suppressing drops only the errorrecs rows. The failures, one for each of the ten records, are
// stored as usual, so here they have no matching error record.
TEST_F(SmallRunTest, SuppressedErrorRecordsStillCountAndKeepTheirFailures) {
  request.suppressErrorRecords = true;
  request.progressCallback = recordProgress;
  ASSERT_EQ(layer.run(request), 0);
  EXPECT_EQ(g_progress.back().errorRecords, 10);
  EXPECT_EQ(scalar("SELECT count(*) FROM errorrecs"), "0");
  EXPECT_EQ(scalar("SELECT count(*) FROM editfailures"), "10");
}

TEST_F(SmallRunTest, IdentifiersBeyondAShortRecordAreBlanks) {
  // Record 1 is "yy": A takes both characters, and B, four characters from position 10, lies
  // wholly beyond the record and becomes four blanks. The name of B is stored all the same.
  ASSERT_EQ(layer.run(request), 0);
  EXPECT_EQ(scalar("SELECT id0val || '|' || id1val FROM errorrecs WHERE recnum = 1"),
            "yy|    ");
  EXPECT_EQ(scalar("SELECT id1 FROM errorrecs WHERE recnum = 0"), "B");
}

}  // namespace
