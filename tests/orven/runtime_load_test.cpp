// Loading, reloading and unloading edit sets; what loading makes of edits
// that cannot run; recompiling an edit whose logic changed in the file.
#include <sqlite3.h>

#include "runtime_fixture.h"

namespace runtime_tests {
namespace {

using Counters = std::vector<int>;
using Load = RuntimeTest;

// Loading compiles every edit and fixes the last three counters, so they are set before a record
// has run. SX has unbalanced logic and raises the syntax counter, UF names X, which layout L
// lacks, and SP carries the suppressed mark from the pivot table. Asking with flag 1 also lists
// edits whose counters are all zero, in set order.
TEST_F(Load, CountersAfterLoadTellWhichEditsCannotRun) {
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
  SummaryLog log = summary(1);
  EXPECT_EQ((std::vector<std::string>{"M1", "S1", "SX", "S2", "UF", "W1", "OK1", "SP"}),
            log.tags());
  //                      err warn skip em wm skipped suppressed syntax
  EXPECT_EQ((Counters{0, 0, 0, 0, 0, 0, 0, 1}), log.of("SX"));
  EXPECT_EQ((Counters{0, 0, 0, 0, 0, 1, 0, 0}), log.of("UF"));
  EXPECT_EQ((Counters{0, 0, 0, 0, 0, 0, 1, 0}), log.of("SP"));
  EXPECT_EQ((Counters{0, 0, 0, 0, 0, 0, 0, 0}), log.of("S1"));

  // None of the three ever reports, whatever the record.
  FailureLog failures = run("never", 0);
  // The list is not empty here: A reads as "nev", so S1 fails and reports. UF and SP would fail on
  // this record too if they ran, since "nev" is neither "AAA" nor "never", so their absence shows
  // that they were left out, not that they passed.
  for (const Failure& f : failures.failures) {
    EXPECT_NE("SX", f.tag);
    EXPECT_NE("UF", f.tag);
    EXPECT_NE("SP", f.tag);
  }
}

TEST_F(Load, UnknownSetOrLayoutIsRefusedByName) {
  struct Case {
    const char* set;
    const char* layout;
    const char* text;
  } cases[] = {
      {"NOPE", "L", "Unknown edit set NOPE"},
      {"RUN", "NOPE", "Unknown layout NOPE"},
      {"run", "L", "Unknown edit set run"},  // tags are exact
  };
  // Loading and checking resolve the two tags the same way, so each bad tag must give the same
  // single text from both calls. The lower-case row keeps tag lookup exact, unlike field names in
  // the logic, where M1 writes a for A.
  for (const Case& c : cases) {
    EXPECT_EQ(-1, lib().Edit_LoadEditSet(handle_, c.set, c.layout)) << c.set << c.layout;
    EXPECT_EQ(c.text, onlyError());
    int missing = -1;
    EXPECT_EQ(-1, lib().Edit_CheckEditSetAgainstLayout(handle_, c.set, c.layout, &missing));
    EXPECT_EQ(c.text, onlyError());
  }
}

TEST_F(Load, ReloadZeroesCountersAndUnloadForgetsTheSet) {
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
  run(kBadRecord);
  EXPECT_EQ(1, summary(1).of("S1")[0]);

  // A second load of the same set and layout replaces the first one, counters included. The run
  // after it brings S1 to 1 again; a load that kept the old count would show 2.
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
  EXPECT_EQ((Counters{0, 0, 0, 0, 0, 0, 0, 0}), summary(1).of("S1"));
  run(kBadRecord);
  EXPECT_EQ(1, summary(1).of("S1")[0]);

  ASSERT_EQ(0, lib().Edit_UnloadEditSet(handle_, "RUN", "L"));
  FailureLog log;
  // 77 is a value no run would give. Finding it unchanged proves that a refused run does not write
  // to the caller's count, not even a zero.
  int count = 77;
  EXPECT_EQ(-1, lib().Edit_RunEdits(handle_, "RUN", "L", kBadRecord, 0, &count, &log,
                                    &FailureLog::record));
  EXPECT_EQ("Edit set RUN is not loaded for layout L", onlyError());
  EXPECT_TRUE(log.failures.empty());
  EXPECT_EQ(77, count);
  int sums[5];
  EXPECT_EQ(-1, lib().Edit_GetRunEditsSummary(handle_, "RUN", "L", 1, &sums[0], &sums[1],
                                              &sums[2], &sums[3], &sums[4], nullptr,
                                              nullptr));
  EXPECT_EQ("Edit set RUN is not loaded for layout L", onlyError());

  // Unloading what is not loaded is not a failure.
  EXPECT_EQ(0, lib().Edit_UnloadEditSet(handle_, "RUN", "L"));
  EXPECT_EQ(0, lib().Edit_UnloadEditSet(handle_, "DATES", "L2"));
}

// A load is identified by set and layout together, within one handle. Running, counting and
// unloading must each touch just the pair they are given.
TEST_F(Load, OneSetOnTwoLayoutsIsTwoIndependentLoads) {
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L2"));
  // L2 lacks C, so M1 is skipped there.
  EXPECT_EQ(1, summary(1, "RUN", "L2").of("M1")[5]);
  EXPECT_EQ(0, summary(1, "RUN", "L").of("M1")[5]);

  // The run helper is fixed to layout L, so S1 goes to 1 there while the L2 load stays at 0.
  run(kBadRecord);
  EXPECT_EQ(1, summary(1, "RUN", "L").of("S1")[0]);
  EXPECT_EQ(0, summary(1, "RUN", "L2").of("S1")[0]);

  ASSERT_EQ(0, lib().Edit_UnloadEditSet(handle_, "RUN", "L2"));
  EXPECT_EQ(1, summary(1, "RUN", "L").of("S1")[0]);
}

TEST_F(Load, HandlesKeepTheirOwnSets) {
  // A second handle from the same fixture starts with no loaded sets, even when the first handle
  // has RUN loaded. After the bad record runs on the second handle, S1 of the first must still be
  // 0.
  const int other = open();
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
  FailureLog log;
  EXPECT_EQ(-1, lib().Edit_RunEdits(other, "RUN", "L", kBadRecord, 0, &ignoredCount_, &log,
                                    &FailureLog::record));
  EXPECT_EQ("Edit set RUN is not loaded for layout L", onlyError());
  ASSERT_EQ(0, lib().Edit_LoadEditSet(other, "RUN", "L"));
  ASSERT_EQ(0, lib().Edit_RunEdits(other, "RUN", "L", kBadRecord, 0, &ignoredCount_,
                                   nullptr, nullptr));
  EXPECT_EQ(0, summary(1).of("S1")[0]);
}

TEST_F(Load, CheckCountsEditsNamingMissingFields) {
  // On L just UF counts, because of X. On L2 M1 joins it because C is gone, which makes 2. Y1
  // needs D, which L has, so DATES gives 0. SX does not compile and adds nothing. No set is loaded
  // in this test: the check works from the metafile alone.
  struct Case {
    const char* set;
    const char* layout;
    int missing;
  } cases[] = {{"RUN", "L", 1}, {"RUN", "L2", 2}, {"DATES", "L", 0}};
  for (const Case& c : cases) {
    int missing = -1;
    ASSERT_EQ(0, lib().Edit_CheckEditSetAgainstLayout(handle_, c.set, c.layout, &missing));
    EXPECT_EQ(c.missing, missing) << c.set << " on " << c.layout;
  }
  EXPECT_EQ(-1, lib().Edit_CheckEditSetAgainstLayout(handle_, "RUN", "L", nullptr));
  EXPECT_EQ("Edit_CheckEditSetAgainstLayout needs somewhere to store the count", onlyError());
}

// Changes the file behind the engine's back, as an editor tool would.
void updateFile(const std::string& path, const char* sql) {
  // A fatal assertion returns from this helper alone, not from the test that called it. The
  // statements run in order, each committing by itself, and the first failure stops the rest.
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
  char* message = nullptr;
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, &message))
      << (message ? message : "");
  // The message text is allocated by SQLite and has to be released with its own function, which
  // accepts null when there was no error.
  sqlite3_free(message);
  sqlite3_close(db);
}

TEST_F(Load, RecompileTakesTheLogicAndMessagesAsTheFileNowHasThem) {
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L2"));
  // This run gives S2 its first error, since B is "XX". That error must survive the recompile and
  // show up in the final counters.
  run(kBadRecord);
  updateFile(meta_->path(),
             "UPDATE EE_Edits SET Logic = 'A = \"ZZZ\"' WHERE EditTag = 'SX';"
             "INSERT INTO EE_EditMessages VALUES (50, 3, 1, 'E', 'sx now runs');"
             "UPDATE EE_Edits SET Logic = 'B <> \"OK\"' WHERE EditTag = 'S2';");

  // Until recompiled, the loaded program is what runs.
  EXPECT_TRUE(run(kCleanRecord).failures.empty());

  ASSERT_EQ(0, lib().Edit_RecompileEditLogic(handle_, "SX"));
  ASSERT_EQ(0, lib().Edit_RecompileEditLogic(handle_, "S2"));
  // On the clean record A is "AAA" and B is "OK", so both new conditions are false. SX reports the
  // message inserted above; S2 still has none and falls back to its name followed by "failed".
  EXPECT_EQ((std::vector<std::string>{"SX:E:sx now runs", "S2:E:B check failed"}),
            run(kCleanRecord).brief());
  // Counters run on; only the compile outcome changed.
  EXPECT_EQ((Counters{1, 0, 0, 1, 0, 0, 0, 0}), summary(1).of("SX"));
  // One error comes from the bad record under the old logic and one from the clean record under
  // the new. The fallback message is counted as an error message like a stored one.
  EXPECT_EQ((Counters{2, 0, 0, 2, 0, 0, 0, 0}), summary(1).of("S2"));
  // Every loaded set holding the edit was recompiled.
  EXPECT_EQ(0, summary(1, "RUN", "L2").of("SX")[7]);

  EXPECT_EQ(-1, lib().Edit_RecompileEditLogic(handle_, "NOPE"));
  EXPECT_EQ("Unknown edit NOPE", onlyError());
}

TEST_F(Load, MessageTypesOtherThanEWMRefuseTheSetAndNameEachMessage) {
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
  run(kBadRecord);
  // The rows belong to S1, M1 and SP. A lower-case letter is refused, null is shown as an empty
  // type, and being suppressed does not exempt SP. The errors come out in set order, not in the
  // order of these updates.
  updateFile(meta_->path(),
             "UPDATE EE_EditMessages SET MessageType = 'X' WHERE PKey = 2;"
             "UPDATE EE_EditMessages SET MessageType = 'e' WHERE PKey = 1;"
             "UPDATE EE_EditMessages SET MessageType = NULL WHERE PKey = 6;");
  EXPECT_EQ(-1, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
  EXPECT_EQ((std::vector<std::string>{
                "Edit M1: message type 'e' is not E, W or M: m1 err",
                "Edit S1: message type 'X' is not E, W or M: s1 warn",
                "Edit SP: message type '' is not E, W or M: sp err"}),
            lib().errors());
  // The set loaded before the refusal stays loaded with its counters.
  EXPECT_EQ(1, summary(1).of("S1")[0]);
  // A set without such messages loads as before.
  EXPECT_EQ(0, lib().Edit_LoadEditSet(handle_, "DATES", "L"));
}

}  // namespace
}  // namespace runtime_tests
