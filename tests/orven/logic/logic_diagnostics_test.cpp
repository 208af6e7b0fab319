// What a compile tells the author beyond its status: every error it can
// recover from with its notes, unknown fields with what they may have
// meant, and the warnings about logic that is always true or always false.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/compiler.h"
#include "orven/logic/logic_fixture.h"

namespace {

using orven::EditLogic;
using orven::LogicCheck;
using orven::logic::Diagnostic;
using orven::logic::Severity;

// The fixture's fields with lengths: A 3, B 2, C 5, Sex 1, BirthDate 8,
// "Salary Over-ride" 1, AND 1, Code 2.
LogicCheck layoutCheck() {
  // A LogicCheck carries data both ways: the compile reads the field names and lengths set here
  // and writes its diagnostics back into the same object. Each test logic therefore starts from a
  // new one.
  LogicCheck check;
  check.fieldNames = logic_test::kFields;
  // Lengths pair with names by position, so this list has to follow the order of kFields. The
  // warnings rest on them: Sex holds 1 character, which is why 'MALE' can never match it, and B
  // holds 2, too few for a date.
  check.fieldLengths = {3, 2, 5, 1, 8, 1, 1, 2};
  return check;
}

// "E 7: text" or "W 1: text" (1-based columns of a one-line logic; "-" for
// no position), each note after it as "  N 3: text".
std::vector<std::string> render(const std::vector<Diagnostic>& diagnostics) {
  // Positions count from 0 inside the compiler and from 1 in the rendered lines: pos 6 prints as
  // "7". The no-position mark is tested first, because adding 1 to it would print a meaningless
  // column.
  const auto at = [](std::size_t pos) {
    return pos == orven::logic::kNoPosition ? std::string("-") : std::to_string(pos + 1);
  };
  std::vector<std::string> lines;
  for (const Diagnostic& d : diagnostics) {
    lines.push_back(std::string(d.severity == Severity::Error ? "E " : "W ") + at(d.pos) + ": " +
                    d.text);
    // Notes are written right after the diagnostic they belong to, so comparing the lines also
    // checks which error owns which note.
    for (const auto& note : d.notes) lines.push_back("  N " + at(note.pos) + ": " + note.text);
  }
  return lines;
}

std::vector<std::string> diagnose(const std::string& logic) {
  LogicCheck check = layoutCheck();
  EditLogic program;
  std::string message;
  // The status and the message are dropped here; that they agree with a compile without a check is
  // tested separately below.
  program.compile(logic, logic_test::resolveField, &message, &check);
  return render(check.diagnostics);
}

const char* const kFunctionList =
    "  N -: the functions are BLANK, LEN, TRIM, SUBSTR, ISNUM, VAL, ISDATE, BETWEEN, UPPER";

TEST(LogicDiagnostics, EveryRecoverableErrorWithItsNotes) {
  // Expected lines are in the order the compiler reports them, not sorted by column. Errors found
  // while parsing come before unknown fields, so in the last row 'Nope' at column 1 follows the
  // errors at columns 18 and 30. A suggestion is given where a name comes close: 'Sexx' gets
  // 'Sex', while 'Zzzzzz' gets none.
  const struct {
    std::string logic;
    std::vector<std::string> lines;
  } cases[] = {
      {"A = 'x' AND B = '1'", {}},
      {"(A = '1' OR B = '2'",
       {"E 20: expected ')'", "  N 1: this '(' was opened here"}},
      {"A = = 1 AND B = = 2 OR C",
       {"E 5: expected a value, found '='", "E 17: expected a value, found '='",
        "E 24: OR needs a condition, found a text"}},
      {"FOO(A) = 1 AND UPPR(B) = 'X'",
       {"E 1: unknown function 'FOO'", kFunctionList, "E 16: unknown function 'UPPR'",
        "  N -: did you mean 'UPPER'?", kFunctionList}},
      {"Sexx = 'M' AND [Salary Overide] = 'Y' AND Zzzzzz = 1",
       {"E 1: unknown field 'Sexx'", "  N -: did you mean 'Sex'?",
        "E 16: unknown field 'Salary Overide'", "  N -: did you mean 'Salary Over-ride'?",
        "E 43: unknown field 'Zzzzzz'"}},
      {"LEN(A, B) > 1 AND SUBSTR(A, 1) = 'x' AND ISNUM(12)",
       {"E 1: LEN takes 1 argument, found 2", "E 19: SUBSTR takes 3 arguments, found 2",
        "E 48: ISNUM expects a text as argument 1, found a number"}},
      {"A = 'x') AND B = = 1",
       {"E 8: unexpected ')'", "E 18: expected a value, found '='"}},
      {"LEN(A = 'x' AND B = 1",
       {"E 5: LEN expects a text as argument 1, found a condition",
        "E 22: expected ')'", "  N 4: this '(' was opened here"}},
      {"A IN ('x' 'y') AND B # 1",
       {"E 11: expected ',' or ')' in the IN list", "E 22: unexpected character '#'"}},
      {"A IN ('x', B) OR 1 < A < 5",
       {"E 12: expected a text or number literal in the IN list, found 'B'",
        "E 24: comparisons cannot be chained; join them with AND or OR"}},
      // Errors and unknown fields together; a broken text ends the logic.
      {"Nope = 1 AND A = = 2 AND B = 'x", {"E 18: expected a value, found '='",
                                            "E 30: text has no closing quote",
                                            "E 1: unknown field 'Nope'"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lines, diagnose(c.logic)) << c.logic;
}

TEST(LogicDiagnostics, ConstantLogicIsAWarning) {
  // True means that the record passes the edit and false that it fails. The wording tells how far
  // a constant part reaches: a false side of an AND settles the whole logic, while a false side of
  // an OR is reported as "this condition". The column still points at the cause, as in "A = 'x'
  // AND 'b' = 'B'", where it is 13. Where folding case could change the answer, the warning names
  // the option.
  const struct {
    std::string logic;
    std::vector<std::string> lines;
  } cases[] = {
      {"Sex = 'M' OR Sex = 'F'", {}},
      {"Sex = 'M' AND Sex = 'F'",
       {"W 1: the logic is always false: the edit fails on every record"}},
      {"UPPER(Sex) IN ('m', 'f')",
       {"W 1: the logic is always false: the edit fails on every record unless the edit "
        "option caseInsensitiveText is set",
        "  N -: UPPER gives no small letters, so 'm' never matches it"}},
      {"UPPER(Sex) IN ('M', 'F')", {}},
      {"Sex <> 'M' OR sex <> 'F'", {"W 1: the logic is always true: the edit never fails"}},
      {"BLANK(A) OR NOT BLANK(A)", {"W 1: the logic is always true: the edit never fails"}},
      {"Sex IN ('M', 'F') AND NOT Sex IN ('F', 'M ')",
       {"W 1: the logic is always false: the edit fails on every record"}},
      {"Sex = 'MALE'", {"W 1: the logic is always false: the edit fails on every record",
                        "  N -: 'MALE' is longer than field Sex (1 character)"}},
      {"ISDATE(B) OR A = 'x'",
       {"W 1: this condition is always false",
        "  N -: ISDATE needs eight digits and field B holds 2 characters"}},
      {"ISDATE(BirthDate)", {}},
      {"LEN(B) > 2 OR A = 'x'", {"W 1: this condition is always false",
                                 "  N -: LEN(B) is 0 to 2, the field's length"}},
      {"BETWEEN(VAL(A), 10, 5)", {"W 1: the logic is always false: the edit fails on every record",
                                  "  N -: the range is empty: its low bound is above its high one"}},
      {"1 = 1", {"W 1: the logic is always true: the edit never fails"}},
      {"A = 'x' AND 'b' = 'B'",
       {"W 13: the logic is always false: the edit fails on every record unless the edit "
        "option caseInsensitiveText is set"}},
      {"(Sex = 'M' AND Sex = 'F') OR A = 'x'", {"W 2: this condition is always false"}},
      // Nothing is claimed where the record decides.
      {"A = 'x' AND B = 'y'", {}},
      {"VAL(A) > 5 AND VAL(A) < 3", {}},
      {"TRIM(A) = 'abcd'", {}},
      // Logic with an error gets no warnings.
      {"Sex = 'M' AND Sex = 'F' AND", {"E 28: expected a value, found end of logic"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lines, diagnose(c.logic)) << c.logic;
}

TEST(LogicDiagnostics, TheCompileItselfIsUnchanged) {
  // The list mixes broken logic, unknown fields and one logic that compiles with a warning, since
  // asking for diagnostics must alter the outcome of none of them.
  const char* const logics[] = {
      "A = = 1 AND B = = 2", "(A = '1'", "FOO(A) = 1", "Nope = 1 AND Zip = 2",
      "A = '1' B", "LEN(1 = 1) AND X", "Sex = 'M' AND Sex = 'F'", "A IN ('x' 'y')",
      "NOT NOT NOT", ")))(((", "A = 'x", "[", "A AND B AND C", "SUBSTR(A, 1, 2, 3) = 'x'",
  };
  for (const char* logic : logics) {
    // Two separate programs are compiled, one without a check and one with it, so that neither can
    // affect the other.
    EditLogic plain, checked;
    std::string plainMessage, checkedMessage;
    LogicCheck check = layoutCheck();
    const auto status = plain.compile(logic, logic_test::resolveField, &plainMessage);
    EXPECT_EQ(status, checked.compile(logic, logic_test::resolveField, &checkedMessage, &check))
        << logic;
    EXPECT_EQ(plainMessage, checkedMessage) << logic;
    // The first diagnostic is the error the status reports.
    if (status != EditLogic::Status::Ok) {
      // This has to stop the test when the list is empty, because the next lines read its first
      // element.
      ASSERT_FALSE(check.diagnostics.empty()) << logic;
      // The message holds the diagnostic's text behind a position, as in "syntax error at column
      // 5: expected a value, found '='", so a search is used and not equality.
      EXPECT_NE(std::string::npos, plainMessage.find(check.diagnostics[0].text))
          << logic << ": " << plainMessage << " / " << check.diagnostics[0].text;
    }
  }
}

TEST(LogicDiagnostics, ALongBrokenLogicStopsAtTheLimit) {
  std::string logic = "A = = 1";
  // Together with the first one this makes 201 faulty comparisons, more than the compiler will
  // report.
  for (int i = 0; i < 200; ++i) logic += " AND A = = 1";
  const std::vector<std::string> lines = diagnose(logic);
  // The extra line is the closing note on the last error; the errors themselves carry no notes
  // here. The check stops the test on a mismatch, so back() is not reached with an empty list.
  ASSERT_EQ(orven::logic::kMaxErrors + 1, lines.size());
  EXPECT_EQ("  N -: later errors of this logic are not reported", lines.back());
  // Nesting past the limit ends the parse at once.
  const std::vector<std::string> deep = diagnose(std::string(300, '(') + "A = 1");
  // The 201st parenthesis is the first past the limit. Ending there also keeps the many missing
  // ')' from being reported one by one.
  EXPECT_EQ((std::vector<std::string>{"E 201: nested more than 200 levels deep"}), deep);
}

}  // namespace
