// Truncated and mutated logic must compile to a status, never crash, and a
// program that compiles must evaluate safely against any record.  A compile
// that also collects every diagnostic must come to the same status, message
// and results.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "orven/logic/logic_fixture.h"

namespace {

using orven::EditLogic;
using orven::EvalOptions;

const char* const kSeeds[] = {
    "A = 'O''NEIL' AND NOT BLANK([Salary Over-ride])",
    "ISDATE(BirthDate) AND BETWEEN(SUBSTR(BirthDate, 1, 4), 1900, 2024)",
    "Sex NOT IN ('1', '2', 9) OR (VAL(A) + B * -2 / C >= 10.5 AND LEN(TRIM(Code)) <> 3)",
    "UPPER(A) IN (\"X\", \"Y\") OR ISNUM(B) AND VAL(B) / 0 = 1",
    "NOT (A = B OR [AND] != C) AND SUBSTR(A, LEN(B), 2) < 'zz'",
};

// Bytes that tend to make interesting damage: quotes, brackets, operators,
// keywords' letters, digits, blanks and a few bytes outside ASCII.
const char kAlphabet[] = "'\"[](),=<>!+-*/. \t\n09AaNnDdOoRrIiTx_\xff\x80";

// Compiles the same text with and without a LogicCheck and compares status, message and, when both
// compile, the result on each record.
void exercise(const std::string& logic, const std::vector<logic_test::Record>& records) {
  EditLogic program;
  std::string message;
  const EditLogic::Status status = program.compile(logic, logic_test::resolveField, &message);
  EditLogic checked;
  std::string checkedMessage;
  orven::LogicCheck check;
  check.fieldNames = logic_test::kFields;
  // Lengths run parallel to kFields, so a field added there needs an entry here.
  check.fieldLengths = {3, 2, 5, 1, 8, 1, 1, 2};
  EXPECT_EQ(status, checked.compile(logic, logic_test::resolveField, &checkedMessage, &check))
      << logic;
  EXPECT_EQ(message, checkedMessage) << logic;
  // A failed compile must list an error first; a successful one may still have diagnostics, as
  // long as the first is not an error.
  EXPECT_EQ(status != EditLogic::Status::Ok, !check.diagnostics.empty() &&
                                                 check.diagnostics[0].severity ==
                                                     orven::logic::Severity::Error)
      << logic;
  if (status == EditLogic::Status::SyntaxError) {
    // rfind with start 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(message.rfind("syntax error at ", 0), 0u) << logic << " -> " << message;
    return;
  }
  if (status == EditLogic::Status::UnknownField) {
    EXPECT_EQ(message.rfind("unknown field '", 0), 0u) << logic << " -> " << message;
    return;
  }
  EvalOptions options;
  for (const logic_test::Record& r : records) {
    // The flag flips before each record, so the first and third records share one setting and the
    // second gets the other.
    options.caseInsensitiveText = !options.caseInsensitiveText;
    EXPECT_EQ(program.evaluate(r.data(), options), checked.evaluate(r.data(), options)) << logic;
  }
}

TEST(LogicRobustness, TruncatedAndMutatedTextsNeverCrash) {
  const std::vector<logic_test::Record> records = {
      logic_test::Record({}),
      logic_test::Record({{"A", "O'NEIL"}, {"B", "12"}, {"C", "0"}, {"BirthDate", "19800229"}}),
      logic_test::Record({{"A", "  x  "}, {"B", "-.5"}, {"C", "x"}, {"Code", std::string(300, 'Z')}}),
  };
  // The fixed seed repeats the same mutations on each run, so a failing text can be reproduced.
  std::mt19937 random(20240229u);
  for (const char* seed : kSeeds) {
    const std::string text = seed;
    // The bounds include both ends: the empty text and the undamaged seed are tried too.
    for (std::size_t n = 0; n <= text.size(); ++n) exercise(text.substr(0, n), records);
    for (int round = 0; round < 3000; ++round) {
      std::string m = text;
      const int edits = 1 + static_cast<int>(random() % 4);
      // Erasing can empty the text; stopping then keeps the modulo by m.size() below from dividing
      // by zero.
      for (int e = 0; e < edits && !m.empty(); ++e) {
        const std::size_t at = random() % m.size();
        // The subtracted 1 leaves out the terminating NUL.
        const char c = kAlphabet[random() % (sizeof kAlphabet - 1)];
        switch (random() % 4) {
          case 0: m[at] = c; break;
          case 1: m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), c); break;
          // Erasing past the end is cut off at the end, so only the start position has to be in
          // range.
          case 2: m.erase(at, 1 + random() % 3); break;
          // Joins a prefix to a suffix from an unrelated position, dropping or repeating a
          // stretch: for "ABCDE", cutting at 1 and resuming at 3 gives "ADE", while cutting at 3
          // and resuming at 1 gives "ABCBCDE".
          default: m = m.substr(0, at) + m.substr(random() % m.size()); break;
        }
      }
      exercise(m, records);
    }
  }
}

}  // namespace
