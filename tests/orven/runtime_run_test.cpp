// Edit_RunEdits: which edits run in which order, what they report, how the
// record is read, the run flags and the options that change a run.
#include <algorithm>

#include "runtime_fixture.h"

namespace runtime_tests {
namespace {

using Messages = std::vector<std::string>;

class Run : public RuntimeTest {
 protected:
  // Both sets are loaded afresh for each test, so counters start at zero. A fatal failure in the
  // base setup only leaves that function, so it has to be tested for before the handle is used.
  void SetUp() override {
    RuntimeTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
    ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "DATES", "L"));
  }
  // Value of field `number` of layout L in the record last run.
  std::string lastValue(int number) {
    // The handle keeps the field values of its latest run, which lets a test see how a record was
    // cut up. The null buffers with size 0 decline the other texts; 64 characters are ample for
    // the longest field, D with 10.
    char value[64] = {0};
    int key, start, length;
    EXPECT_EQ(0, lib().Edit_FieldDataByNumber(handle_, "L", number, &key, &start, &length,
                                              nullptr, 0, nullptr, 0, nullptr, 0, value,
                                              sizeof value))
        << onlyError();
    return value;
  }
};

TEST_F(Run, SingleFieldEditsFirstThenMultiFieldMessagesInSeqOrder) {
  int errorCount = -1;
  FailureLog log = run(kBadRecord, 0, "RUN", &errorCount);
  // M1 is first in the set but comes last, because edits on one field run before those on several.
  // It fails since A is "BAD" and C is 5, not above 10. The messages of S1 follow Seq 1, 2, 3
  // although the rows are stored as 2, 3, 1.
  EXPECT_EQ((Messages{"S1:E:s1 err", "S1:W:s1 warn", "S1:M:s1 note", "S2:E:B check failed",
                      "W1:W:d blank", "M1:E:m1 err"}),
            log.brief());
  // S1, S2 and M1 reported errors; W1 only a warning.
  EXPECT_EQ(3, errorCount);
  EXPECT_EQ((Failure{"S1", "A is AAA", "QS", "E", "s1 err"}), log.failures[0]);
  // S2 has no stored messages, so the engine builds one of type E from the edit's name. Its null
  // qualifier reaches the callback as an empty string, not as a null pointer.
  EXPECT_EQ((Failure{"S2", "B check", "", "E", "B check failed"}), log.failures[3]);

  EXPECT_TRUE(run(kCleanRecord, 0, "RUN", &errorCount).failures.empty());
  EXPECT_EQ(0, errorCount);
}

// One final line feed, with a carriage return before it if there is one, is dropped; then the
// record is treated as padded with blanks to the layout's length. With nine D characters and a
// line feed, position 20 reads as a blank. Characters past position 20 are ignored.
TEST_F(Run, RecordEndsAndShortRecords) {
  struct Case {
    const char* record;
    const char* d;  // field D (11-20) as the run read it
  } cases[] = {
      {"AAAOK00020DDDDDDDDDD", "DDDDDDDDDD"},
      {"AAAOK00020DDDDDDDDD\n", "DDDDDDDDD "},
      {"AAAOK00020DDDDDDDDD\r\n", "DDDDDDDDD "},
      {"AAAOK00020DDDDDDDD\r\n", "DDDDDDDD  "},
      // Only a final line end is not data.
      {"AAAOK00020DDDDDDDDD\r", "DDDDDDDDD\r"},
      {"AAAOK00020DDDDDDDD\n\n", "DDDDDDDD\n "},
      {"AAAOK00020DDDDDDDDDDEXTRA", "DDDDDDDDDD"},
      {"AAAOK0002", "          "},
      {"", "          "},
      {"\n", "          "},
  };
  for (const Case& c : cases) {
    run(c.record);
    EXPECT_EQ(c.d, lastValue(4)) << "record [" << c.record << "]";
  }
}

TEST_F(Run, ShortRecordReadsBlanksForMissingCharacters) {
  // B, C and D are blank: S2 passes, W1 and M1 fail (VAL of blanks has no
  // value, so the comparison is false).
  EXPECT_EQ((Messages{"S1:E:s1 err", "S1:W:s1 warn", "S1:M:s1 note", "W1:W:d blank",
                      "M1:E:m1 err"}),
            run("BAD\n").brief());
  // C is numeric but still reads as five blanks, not as zeros. The line feed after "BAD" must not
  // turn up as the first character of B.
  EXPECT_EQ("     ", lastValue(3));
}

// Bit 0x01 skips edits that have a blank field, 0x02 skips multi-field edits when one of their
// fields has already failed, and 0x80 drops warnings. 0x02 relies on single-field edits running
// first. The error count is of edits, not messages, and warnings do not enter it, so 0x80 leaves
// it at 3.
TEST_F(Run, RunFlags) {
  struct Case {
    int flags;
    Messages messages;
    int errorCount;
  } cases[] = {
      {0x00,
       {"S1:E:s1 err", "S1:W:s1 warn", "S1:M:s1 note", "S2:E:B check failed",
        "W1:W:d blank", "M1:E:m1 err"},
       3},
      // D is blank: W1 is skipped.
      {0x01, {"S1:E:s1 err", "S1:W:s1 warn", "S1:M:s1 note", "S2:E:B check failed",
              "M1:E:m1 err"}, 3},
      // S1 failed on A, one of M1's fields: M1 is skipped.
      {0x02,
       {"S1:E:s1 err", "S1:W:s1 warn", "S1:M:s1 note", "S2:E:B check failed",
        "W1:W:d blank"},
       2},
      {0x80, {"S1:E:s1 err", "S1:M:s1 note", "S2:E:B check failed", "M1:E:m1 err"}, 3},
      {0x83, {"S1:E:s1 err", "S1:M:s1 note", "S2:E:B check failed"}, 2},
      // Bits without a meaning change nothing.
      {0x7C,
       {"S1:E:s1 err", "S1:W:s1 warn", "S1:M:s1 note", "S2:E:B check failed",
        "W1:W:d blank", "M1:E:m1 err"},
       3},
  };
  // With 0x83 all three bits act at once: W1 is gone because D is blank, M1 because S1 failed on
  // A, and S1 loses its warning. S1 and S2 remain, which gives 2.
  for (const Case& c : cases) {
    int errorCount = -1;
    EXPECT_EQ(c.messages, run(kBadRecord, c.flags, "RUN", &errorCount).brief())
        << "flags " << c.flags;
    EXPECT_EQ(c.errorCount, errorCount) << "flags " << c.flags;
  }
}

TEST_F(Run, CountersFollowWhatWasReported) {
  run(kBadRecord, 0x01);  // W1 skipped
  run(kBadRecord, 0x02);  // M1 skipped
  run(kBadRecord, 0x80);  // warnings neither reported nor counted
  run(kCleanRecord);
  // S1 fails in the three bad runs, giving 3 errors, but its warning counts in just the first two,
  // giving 2. Its note of type M adds to neither message counter.
  SummaryLog log = summary(1);
  //                                  err warn skip em wm skipped suppressed syntax
  EXPECT_EQ((std::vector<int>{3, 2, 0, 3, 2, 0, 0, 0}), log.of("S1"));
  // W1 is skipped in the first run, warns in the second and is silent in the third. The third
  // counter holds such skips during runs; the sixth, set at load for missing fields, stays 0.
  EXPECT_EQ((std::vector<int>{0, 1, 1, 0, 1, 0, 0, 0}), log.of("W1"));
  // M1 fails in the first and third runs and is skipped in the second, where S1 has already failed
  // on A.
  EXPECT_EQ((std::vector<int>{2, 0, 1, 2, 0, 0, 0, 0}), log.of("M1"));
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}), log.of("OK1"));
}

TEST_F(Run, NeverSkipFieldsRunDespiteBlanks) {
  // The declaration names a field by its number, here 4 for D, and exempts it from the blank test
  // of flag 0x01. It is a switch, not a tally: after two calls with 1, a single call with 0 turns
  // it off.
  ASSERT_EQ(0, lib().Edit_NeverSkipEmptyField(handle_, 4, 1));
  ASSERT_EQ(0, lib().Edit_NeverSkipEmptyField(handle_, 4, 1));  // twice is once
  Messages withD = run(kBadRecord, 0x01).brief();
  EXPECT_NE(withD.end(), std::find(withD.begin(), withD.end(), "W1:W:d blank"));

  ASSERT_EQ(0, lib().Edit_NeverSkipEmptyField(handle_, 4, 0));
  Messages withoutD = run(kBadRecord, 0x01).brief();
  EXPECT_EQ(withoutD.end(), std::find(withoutD.begin(), withoutD.end(), "W1:W:d blank"));

  // A field no layout here holds is still a field of the metafile.
  EXPECT_EQ(0, lib().Edit_NeverSkipEmptyField(handle_, 9, 1));
  EXPECT_EQ(-1, lib().Edit_NeverSkipEmptyField(handle_, 77, 1));
  EXPECT_EQ("No field has field number 77", onlyError());

  // Declarations belong to the handle that made them.
  const int other = open();
  // The run helper uses the first handle, so a declaration made on the second one must not bring
  // W1 back.
  ASSERT_EQ(0, lib().Edit_NeverSkipEmptyField(other, 4, 1));
  Messages again = run(kBadRecord, 0x01).brief();
  EXPECT_EQ(again.end(), std::find(again.begin(), again.end(), "W1:W:d blank"));
}

// The limit applies to each edit separately, not to the run: with 1, four edits still report one
// message each. A limit of 0 means no limit.
TEST_F(Run, MessageLimitCutsEachFailingEditsMessages) {
  struct Case {
    int limit;
    int flags;
    Messages messages;
  } cases[] = {
      {1, 0, {"S1:E:s1 err", "S2:E:B check failed", "W1:W:d blank", "M1:E:m1 err"}},
      {2, 0,
       {"S1:E:s1 err", "S1:W:s1 warn", "S2:E:B check failed", "W1:W:d blank",
        "M1:E:m1 err"}},
      // Suppressed warnings do not use up the limit.
      {2, 0x80, {"S1:E:s1 err", "S1:M:s1 note", "S2:E:B check failed", "M1:E:m1 err"}},
      {0, 0,
       {"S1:E:s1 err", "S1:W:s1 warn", "S1:M:s1 note", "S2:E:B check failed",
        "W1:W:d blank", "M1:E:m1 err"}},
  };
  for (const Case& c : cases) {
    // Setting option 1 again replaces the former limit, so the cases do not build on each other.
    // The sets were compiled before, and the new limit applies without a reload.
    ASSERT_EQ(0, lib().Edit_SetEditOptions(handle_, 1, c.limit, 0, 0, 0, 0));
    EXPECT_EQ(c.messages, run(kBadRecord, c.flags).brief()) << "limit " << c.limit;
  }
}

TEST_F(Run, CaseInsensitiveTextAndYearRangeOptions) {
  const char* lower = "aaaOK00020DDDDDDDDDD";
  // An empty list would make at(0) throw, which fails the test instead of reading past the end.
  EXPECT_EQ("S1:E:s1 err", run(lower).brief().at(0));
  ASSERT_EQ(0, lib().Edit_SetEditOptions(handle_, 2, 1, 0, 0, 0, 0));
  EXPECT_TRUE(run(lower).failures.empty());
  ASSERT_EQ(0, lib().Edit_SetEditOptions(handle_, 2, 0, 0, 0, 0, 0));
  EXPECT_EQ("S1:E:s1 err", run(lower).brief().at(0));

  // D holds 18500101 and two blanks. With no year range set this is a date, so Y1 passes; with
  // 1900 to 2100 the year 1850 falls outside and Y1 fails. The two records further down show that
  // both end years belong to the range.
  const char* old = "AAAOK0002018500101  ";
  EXPECT_TRUE(run(old, 0, "DATES").failures.empty());
  ASSERT_EQ(0, lib().Edit_SetEditOptions(handle_, 3, 1900, 2100, 0, 0, 0));
  EXPECT_EQ((Messages{"Y1:E:not a date"}), run(old, 0, "DATES").brief());
  EXPECT_TRUE(run("AAAOK0002019000101  ", 0, "DATES").failures.empty());
  EXPECT_TRUE(run("AAAOK0002021001231  ", 0, "DATES").failures.empty());

  // Clearing brings back the defaults.
  ASSERT_EQ(0, lib().Edit_ClearEditOptions(handle_));
  EXPECT_TRUE(run(old, 0, "DATES").failures.empty());
}

TEST_F(Run, OptionsAreKeptInTheOrderSetAndRefusedWhenOutOfRange) {
  // Options are listed by the place where their code was first set. Setting code 3 again replaces
  // its years but keeps index 0, so code 1 stays at index 1. The stray 9 in a value that option 1
  // does not use is accepted.
  ASSERT_EQ(0, lib().Edit_SetEditOptions(handle_, 3, 1900, 2100, 0, 0, 0));
  ASSERT_EQ(0, lib().Edit_SetEditOptions(handle_, 1, 4, 0, 0, 0, 9));
  ASSERT_EQ(0, lib().Edit_SetEditOptions(handle_, 3, 1950, 2000, 0, 0, 0));

  // Each option is six numbers, the code and then its values. The -1 filling shows that nothing is
  // written beyond those six, nor beyond the size the caller gives, as the array of three with
  // size 2 checks.
  int values[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  ASSERT_EQ(0, lib().Edit_GetEditOptions(handle_, 0, values, 8));
  EXPECT_EQ((std::vector<int>{3, 1950, 2000, 0, 0, 0, -1, -1}),
            std::vector<int>(values, values + 8));
  int two[3] = {-1, -1, -1};
  ASSERT_EQ(0, lib().Edit_GetEditOptions(handle_, 1, two, 2));
  EXPECT_EQ((std::vector<int>{1, 4, -1}), std::vector<int>(two, two + 3));
  EXPECT_EQ(0, lib().Edit_GetEditOptions(handle_, 1, nullptr, 0));
  EXPECT_EQ(-1, lib().Edit_GetEditOptions(handle_, 2, values, 6));
  EXPECT_EQ("No edit option set at index 2 (2 set)", onlyError());
  EXPECT_EQ(-1, lib().Edit_GetEditOptions(handle_, -1, values, 6));

  struct Refused {
    int v1, v2, v3;
    const char* text;
  } refused[] = {
      {7, 0, 0, "Unknown edit option code 7"},
      {0, 0, 0, "Unknown edit option code 0"},
      {1, -1, 0, "Edit option 1 needs a message limit of 0 or more, not -1"},
      {2, 2, 0, "Edit option 2 needs 0 or 1, not 2"},
      {3, 0, 10, "Edit option 3 needs years with 1 <= lowest <= highest <= 9999, not 0 to 10"},
      {3, 2000, 1999,
       "Edit option 3 needs years with 1 <= lowest <= highest <= 9999, not 2000 to 1999"},
      {3, 1, 10000,
       "Edit option 3 needs years with 1 <= lowest <= highest <= 9999, not 1 to 10000"},
  };
  // For option 3 each row breaks a different part of the rule: 0 is below the first year, 2000
  // comes after 1999, and 10000 is above the last year.
  for (const Refused& r : refused) {
    EXPECT_EQ(-1, lib().Edit_SetEditOptions(handle_, r.v1, r.v2, r.v3, 0, 0, 0));
    EXPECT_EQ(r.text, onlyError());
  }
  // A refused option changes nothing.
  ASSERT_EQ(0, lib().Edit_GetEditOptions(handle_, 0, values, 6));
  EXPECT_EQ(1950, values[1]);
  // Two options were set, at indexes 0 and 1. Index 2 must still be empty, so no refused call has
  // added an entry.
  EXPECT_EQ(-1, lib().Edit_GetEditOptions(handle_, 2, values, 6));

  ASSERT_EQ(0, lib().Edit_ClearEditOptions(handle_));
  EXPECT_EQ(-1, lib().Edit_GetEditOptions(handle_, 0, values, 6));
}

TEST_F(Run, RefusalsReportNothingThroughTheCallback) {
  struct Case {
    int handle;
    const char* set;
    const char* record;
    const char* text;
  } cases[] = {
      {999999, "RUN", kBadRecord, "Invalid metafile handle 999999"},
      {-1, "RUN", kBadRecord, "Invalid metafile handle -1"},
      {0, "NOPE", kBadRecord, "Edit set NOPE is not loaded for layout L"},
      {0, "RUN", nullptr, "Edit_RunEdits needs a record"},
      {0, nullptr, kBadRecord, "Edit_RunEdits needs an edit set tag"},
  };
  // Handle 0 in the table stands for the fixture's open handle. Each refusal happens before any
  // edit runs: the callback gets nothing and the count keeps its 55.
  for (const Case& c : cases) {
    FailureLog log;
    int count = 55;
    const int handle = c.handle == 0 ? handle_ : c.handle;
    EXPECT_EQ(-1, lib().Edit_RunEdits(handle, c.set, "L", c.record, 0, &count, &log,
                                      &FailureLog::record));
    EXPECT_EQ(c.text, onlyError());
    EXPECT_TRUE(log.failures.empty());
    EXPECT_EQ(55, count);
  }
  EXPECT_EQ(-1, lib().Edit_RunEdits(handle_, "RUN", "L", kBadRecord, 0, nullptr, nullptr,
                                    nullptr));
  EXPECT_EQ("Edit_RunEdits needs somewhere to store the error count", onlyError());
  // A missing place for the error count is also refused before the run starts, so S1 has not
  // counted an error.
  EXPECT_EQ(0, summary(1).of("S1")[0]);
  // Without a callback the run still counts.
  int errorCount = -1;
  ASSERT_EQ(0, lib().Edit_RunEdits(handle_, "RUN", "L", kBadRecord, 0, &errorCount, nullptr,
                                   nullptr));
  EXPECT_EQ(3, errorCount);
  EXPECT_EQ(1, summary(1).of("S1")[0]);
}

// What a callback tried from inside a run.
void loadFromInside(FailureLog* log, const char*) {
  // A callback is a plain function without access to the fixture, so it takes the engine directly
  // and the handle from the log. The error text is read at once, while it still belongs to the
  // inner call.
  const int rc = engine().Edit_LoadEditSet(log->handle, "RUN", "L");
  log->notes.push_back(std::to_string(rc) + " " + engine().errors().at(0));
}

TEST_F(Run, CallbackCannotReloadTheSetItIsCalledFrom) {
  FailureLog log;
  log.handle = handle_;
  log.also = &loadFromInside;
  ASSERT_EQ(0, lib().Edit_RunEdits(handle_, "RUN", "L", kBadRecord, 0, &ignoredCount_, &log,
                                   &FailureLog::record));
  // The callback runs once per message and the bad record gives six, so the load is tried and
  // refused six times. The inner failures do not change the outer call's result, which is still 0.
  ASSERT_EQ(6u, log.notes.size());
  EXPECT_EQ("-1 Edit_LoadEditSet cannot run on metafile handle " + std::to_string(handle_) +
                " from inside one of its callbacks",
            log.notes[0]);
  // The run went on undisturbed, and so do later ones.
  EXPECT_EQ(6u, log.failures.size());
  EXPECT_EQ(1, summary(1).of("S1")[0]);
  // The refusal lasts only while the callback is active; after the run has returned, the same load
  // succeeds.
  EXPECT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
}

void closeFromInside(FailureLog* log, const char*) { engine().Edit_Exit(log->handle); }

TEST_F(Run, CallbackThatClosesTheHandleEndsTheRun) {
  FailureLog log;
  log.handle = handle_;
  log.also = &closeFromInside;
  int count = -1;
  // The log stores the message before it closes the handle, so one failure is recorded, the first
  // message of S1. The run then stops without reporting the rest.
  EXPECT_EQ(-1, lib().Edit_RunEdits(handle_, "RUN", "L", kBadRecord, 0, &count, &log,
                                    &FailureLog::record));
  EXPECT_EQ("Metafile handle " + std::to_string(handle_) + " was closed by a callback",
            onlyError());
  EXPECT_EQ(1u, log.failures.size());
  // Unlike a run refused at the start, this one began, so the count is written even though the
  // call returns -1. It holds the single edit that had reported an error, S1.
  EXPECT_EQ(1, count);
  EXPECT_EQ(-1, lib().Edit_RunEdits(handle_, "RUN", "L", kBadRecord, 0, &count, nullptr,
                                    nullptr));
  EXPECT_EQ("Invalid metafile handle " + std::to_string(handle_), onlyError());
  // The number no longer names an open metafile, so it is not left in the fixture for later use.
  handle_ = -1;
}

}  // namespace
}  // namespace runtime_tests
