// The compiler turns common shapes (a field against a literal, VAL or LEN of
// a field against a number, a field between two numbers, NOT of one test,
// arithmetic and comparisons with a number literal) into single steps, and the evaluator shares what it learns about a field
// between the edits of a record.  Each shortcut must give exactly what the
// long way gives: every pair below is one logic the compiler shortens and
// one it cannot (an added "+ 0" or "AND 1 = 1" defeats the shortcut without
// changing the value), run on values chosen to reach every rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/record_facts.h"
#include "orven/logic/logic_fixture.h"

namespace {

using logic_test::Record;
using orven::EditLogic;
using orven::EvalOptions;
using orven::logic::RecordFacts;

EditLogic compiled(const char* text) {
  EditLogic logic;
  std::string message;
  EXPECT_EQ(logic.compile(text, logic_test::resolveField, &message), EditLogic::Status::Ok)
      << text << ": " << message;
  return logic;
}

const std::vector<std::string> kValues = {
    "",    "   ",  "7",   " 7 ", "007", "x",       "-3.5",     "+.5",      "16", "15",
    "1",   "0",    "1.",  ".",   "1 2", "20240229", "20230229", "18991231", "ab", "X",
    "M  ", "m",    "1e3", "99999999999999999999999"};

struct Pair {
  const char* shortcut;
  const char* longWay;
};

const std::vector<Pair> kPairs = {
    {"VAL(A) > 5", "VAL(A) + 0 > 5"},
    {"5 < VAL(A)", "5 < VAL(A) + 0"},
    {"VAL(A) = 7", "VAL(A) + 0 = 7"},
    {"A = 7", "VAL(A) + 0 = 7"},
    {"A <> 'X'", "SUBSTR(A, 1, 999) <> 'X'"},
    {"A < 'm'", "SUBSTR(A, 1, 999) < 'm'"},
    {"A IN ('M', 7)", "SUBSTR(A, 1, 999) IN ('M', 7)"},
    {"VAL(A) + 1 >= 8", "VAL(A) + 1 >= 8 + 0"},
    {"VAL(A) * 2 - 1 > 9", "VAL(A) * (2 + 0) - (1 + 0) > 9"},
    {"A * 2 = 14", "A * (2 + 0) = 14"},
    {"A / 0 = 0", "A / (0 + 0) = 0"},
    {"A / 4 < 2", "A / (4 + 0) < 2"},
    {"TRIM(A) + 1 > 5", "TRIM(A) + (1 + 0) > 5"},
    {"NOT (A - 3 < 0)", "NOT (A - (3 + 0) < 0)"},
    {"BETWEEN(VAL(A), 1, 15)", "BETWEEN(VAL(A) + 0, 1, 15)"},
    {"BETWEEN(A, 1, 15)", "BETWEEN(A, 1 + 0, 15)"},
    {"BETWEEN(A, -4, 0.5)", "BETWEEN(A, -4 + 0, 0.5)"},
    {"LEN(A) = 2", "LEN(A) + 0 = 2"},
    {"2 > LEN(A)", "2 > LEN(A) + 0"},
    {"NOT BLANK(A)", "NOT (BLANK(A) AND 1 = 1)"},
    {"NOT ISNUM(A)", "NOT (ISNUM(A) AND 1 = 1)"},
    {"NOT ISDATE(A)", "NOT (ISDATE(A) AND 1 = 1)"},
    {"NOT (A = 'X')", "NOT (A = 'X' AND 1 = 1)"},
    {"NOT (VAL(A) > 5)", "NOT (VAL(A) > 5 AND 1 = 1)"},
    {"NOT (A IN ('M', 7))", "NOT (A IN ('M', 7) AND 1 = 1)"},
    {"NOT (A NOT IN ('M', 7))", "NOT (A NOT IN ('M', 7) AND 1 = 1)"},
    {"NOT BETWEEN(A, 1, 15)", "NOT (BETWEEN(A, 1, 15) AND 1 = 1)"},
    {"NOT (LEN(A) < 2)", "NOT (LEN(A) < 2 AND 1 = 1)"},
    {"NOT NOT BLANK(A)", "BLANK(A) AND 1 = 1"},
    // Jumps land where a NOT of a longer operand applies: no shortcut there.
    {"NOT (BLANK(A) OR ISNUM(A))", "NOT (BLANK(A) OR ISNUM(A) AND 1 = 1)"},
    {"NOT (ISNUM(A) AND VAL(A) > 5)", "NOT (ISNUM(A) AND VAL(A) > 5 AND 1 = 1)"},
    {"BLANK(A) OR ISNUM(A) AND NOT ISDATE(A)", "(BLANK(A) OR ISNUM(A) AND NOT ISDATE(A)) AND 1 = 1"},
    {"ISDATE(A) AND VAL(A) > 20000000 OR A IN ('x', 'ab')",
     "(ISDATE(A) AND VAL(A) > 20000000 OR A IN ('x', 'ab')) AND 1 = 1"},
};

TEST(LogicShortcut, EveryShortcutGivesWhatTheLongWayGives) {
  for (const bool caseInsensitive : {false, true}) {
    EvalOptions options;
    options.caseInsensitiveText = caseInsensitive;
    options.minimumYear = 1900;
    for (const Pair& pair : kPairs) {
      const EditLogic shortcut = compiled(pair.shortcut);
      const EditLogic longWay = compiled(pair.longWay);
      for (const std::string& value : kValues) {
        const Record record({{"A", value}});
        const bool expected = longWay.evaluate(record.data(), options);
        EXPECT_EQ(shortcut.evaluate(record.data(), options), expected)
            << pair.shortcut << " with A='" << value << "'";
        // The same again through facts shared by both edits, long way first.
        RecordFacts facts;
        facts.resize(logic_test::kFields.size());
        EXPECT_EQ(longWay.evaluate(record.data(), &facts, options), expected);
        EXPECT_EQ(shortcut.evaluate(record.data(), &facts, options), expected)
            << pair.shortcut << " with A='" << value << "' and shared facts";
      }
    }
  }
}

// Facts are per record: a fact from the previous record must never answer
// for this one, whichever edit learnt it and however it is asked again.
TEST(LogicShortcut, SharedFactsFollowEveryRecord) {
  const std::vector<EditLogic> edits = [] {
    std::vector<EditLogic> e;
    for (const char* text : {"ISNUM(A)", "VAL(A) > 5", "A - 0 > 5", "BLANK(A)",
                             "ISDATE(A)", "BETWEEN(A, 1, 10)", "NOT BLANK(A) AND ISNUM(A)"})
      e.push_back(compiled(text));
    return e;
  }();
  RecordFacts facts;
  facts.resize(logic_test::kFields.size());
  const EvalOptions options;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& value : kValues) {
      const Record record({{"A", value}});
      facts.nextRecord();
      for (const EditLogic& edit : edits) {
        // Asked twice on the record: the second answer comes from the facts.
        const bool alone = edit.evaluate(record.data(), options);
        EXPECT_EQ(edit.evaluate(record.data(), &facts, options), alone) << value;
        EXPECT_EQ(edit.evaluate(record.data(), &facts, options), alone) << value;
      }
    }
  }
}

}  // namespace
