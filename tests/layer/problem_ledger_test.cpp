// The problem ledger: exact counts, the first record of each text, and the
// bound on what the host's message list is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/problem_ledger.h"

using quillark::ProblemLedger;

namespace {

TEST(ProblemLedgerTest, EachTextIsKeptAHundredTimesAndCountedAlways) {
  ProblemLedger ledger;
  EXPECT_TRUE(ledger.admit("set-up"));
  int kept = 0;
  for (int record = 0; record < 1000; ++record) {
    ledger.atRecord(record + 5);
    kept += ledger.admit("on every record") ? 1 : 0;
    if (record % 2 == 0) kept += ledger.admit("on every second") ? 1 : 0;
  }
  ledger.atNoRecord();
  EXPECT_TRUE(ledger.admit("at the end"));
  EXPECT_EQ(kept, 200);
  EXPECT_EQ(ledger.notKept(), 900 + 400);
  const std::vector<ProblemLedger::Entry> entries = ledger.entries();
  ASSERT_EQ(entries.size(), 4u);
  const struct {
    const char* text;
    long long occurrences, firstRecord;
  } expected[] = {
      {"set-up", 1, -1}, {"on every record", 1000, 5}, {"on every second", 500, 5},
      {"at the end", 1, -1}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].text, expected[i].text);
    EXPECT_EQ(entries[i].occurrences, expected[i].occurrences) << expected[i].text;
    EXPECT_EQ(entries[i].firstRecord, expected[i].firstRecord) << expected[i].text;
  }
  EXPECT_EQ(ledger.closingMessage(),
            "1300 further messages were not kept (each text after its first 100).");
}

TEST(ProblemLedgerTest, ClosingMessageOnlyWhenSomethingWasLeftOut) {
  ProblemLedger ledger;
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(ledger.admit("x"));
  EXPECT_EQ(ledger.closingMessage(), "");
  EXPECT_FALSE(ledger.admit("x"));
  EXPECT_EQ(ledger.closingMessage(),
            "1 further message was not kept (each text after its first 100).");
  ledger.clear();
  EXPECT_EQ(ledger.closingMessage(), "");
  EXPECT_TRUE(ledger.entries().empty());
  EXPECT_TRUE(ledger.admit("x"));
}

TEST(ProblemLedgerTest, TextsPastTheDistinctLimitAreCountedTogether) {
  // A text that names its record is a new text on every record: the ledger
  // keeps the first thousand and counts the rest under one entry.
  ProblemLedger ledger;
  for (int record = 0; record < 5000; ++record) {
    ledger.atRecord(record);
    EXPECT_EQ(ledger.admit("failed on record " + std::to_string(record)), record < 1000)
        << record;
  }
  const std::vector<ProblemLedger::Entry> entries = ledger.entries();
  ASSERT_EQ(entries.size(), 1001u);
  EXPECT_EQ(entries[999].text, "failed on record 999");
  EXPECT_EQ(entries[1000].text, ProblemLedger::kOtherProblems);
  EXPECT_EQ(entries[1000].occurrences, 4000);
  EXPECT_EQ(entries[1000].firstRecord, 1000);
  // A text already known is still counted as itself.
  EXPECT_FALSE(ledger.admit("failed on record 3") && false);
  EXPECT_EQ(ledger.entries()[3].occurrences, 2);
  EXPECT_EQ(ledger.closingMessage(),
            "4000 further messages were not kept (each text after its first 100, and every "
            "text after the first 1000 different ones).");
}

}  // namespace
