// What logic evaluates to, as tables of (logic, field values, result).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orven/logic/logic_fixture.h"

namespace {

using logic_test::FieldValue;
using logic_test::Record;
using orven::EditLogic;
using orven::EvalOptions;

// One line of a result table: the logic, the fields that are filled, and the result. Fields not
// named in values are blank, so a row lists just what matters to it. The logic is a plain pointer
// that owns nothing, so its text must live until checkRows returns. checkRows compiles and
// evaluates each row on its own, which makes the order of rows irrelevant.
struct Row {
  const char* logic;
  std::vector<FieldValue> values;
  bool expected;
};

// Without options the rows run under the defaults, where text comparison is case-sensitive.
void checkRows(const std::vector<Row>& rows, const EvalOptions& options = {}) {
  for (const Row& row : rows) {
    EditLogic logic;
    std::string message;
    // A row that does not compile ends this call and leaves its later rows unrun, as there is no
    // program to evaluate; a wrong result below is noted and the loop goes on.
    ASSERT_EQ(logic.compile(row.logic, logic_test::resolveField, &message),
              EditLogic::Status::Ok)
        << row.logic << ": " << message;
    // Collects the field values as " A='x' B='y'" for the failure text, since many rows share the
    // same logic and differ in the record alone.
    std::string shown;
    for (const FieldValue& v : row.values)
      shown += std::string(" ") + v.first + "='" + v.second + "'";
    EXPECT_EQ(logic.evaluate(Record(row.values).data(), options), row.expected)
        << row.logic << " with" << shown;
  }
}

TEST(LogicEval, TextLiteralsAndQuoting) {
  // Either quote mark may enclose a text. Doubling the enclosing mark puts one into the text, and
  // the other mark needs no doubling. Blanks inside a text count: 'a b' differs from 'a  b'.
  checkRows({
      {"A = 'O''NEIL'", {{"A", "O'NEIL"}}, true},
      {"A = \"say \"\"hi\"\"\"", {{"A", "say \"hi\""}}, true},
      {"A = \"it's\"", {{"A", "it's"}}, true},
      {"A = 'it\"s'", {{"A", "it\"s"}}, true},
      {"A = ''", {{"A", "   "}}, true},
      {"A = ''", {{"A", " x"}}, false},
      {"A = 'a  b'", {{"A", "a  b"}}, true},
      {"A = 'a b'", {{"A", "a  b"}}, false},
  });
}

TEST(LogicEval, TextComparisonIgnoresTrailingBlanksOnly) {
  // Trailing blanks are ignored on both sides, so a padded field equals its unpadded literal,
  // while a leading blank makes a difference. Bytes compare as unsigned values: \xE9 is 233 and
  // sorts after 'z' at 122, where a signed char would put it first. Texts of digits go character
  // by character, so '10' is below '9'.
  checkRows({
      {"A = 'AB'", {{"A", "AB  "}}, true},
      {"A = 'AB  '", {{"A", "AB"}}, true},
      {"A <> 'AB'", {{"A", "AB "}}, false},
      {"A != 'AB'", {{"A", "AB "}}, false},
      {"A = 'AB'", {{"A", " AB"}}, false},
      {"A = B", {{"A", "X "}, {"B", "X"}}, true},
      {"A < 'ABC'", {{"A", "AB   "}}, true},
      {"A >= 'AB'", {{"A", "AB"}}, true},
      {"A > 'AB'", {{"A", "AB"}}, false},
      {"A <= 'AB'", {{"A", "AA"}}, true},
      // A literal on the left turns the comparison round.
      {"'B' > A", {{"A", "A"}}, true},
      {"'B' > A", {{"A", "C"}}, false},
      {"'AB' <= A", {{"A", "AB "}}, true},
      {"'AB' < A", {{"A", "AB "}}, false},
      // Byte order: capitals sort before small letters, high bytes last.
      {"A < 'b'", {{"A", "B"}}, true},
      {"A = 'abc'", {{"A", "ABC"}}, false},
      {"A > 'z'", {{"A", "\xE9"}}, true},
      // Digits in texts compare as texts, not numbers.
      {"A < '9'", {{"A", "10"}}, true},
      {"A = '12'", {{"A", "012"}}, false},
  });
}

TEST(LogicEval, CaseInsensitiveOption) {
  EvalOptions ci;
  ci.caseInsensitiveText = true;
  // Both sides are folded before ordering, not just for equality. 'C' against 'b' shows it: by
  // bytes 67 < 98 would hold, but folded the C comes after the b, so the row expects false.
  checkRows({
      {"A = 'abc'", {{"A", "ABC "}}, true},
      {"'abc' = A", {{"A", "ABC "}}, true},
      {"A = B", {{"A", "xY"}, {"B", "Xy"}}, true},
      {"A <> 'abc'", {{"A", "aBc"}}, false},
      {"A < 'b'", {{"A", "C"}}, false},
      {"A < 'C'", {{"A", "b"}}, true},
      {"A IN ('x', 'abc')", {{"A", "ABC"}}, true},
      {"A NOT IN ('x', 'abc')", {{"A", "ABC"}}, false},
      {"BETWEEN(A, 'a', 'c')", {{"A", "B"}}, true},
      {"A = '\xE9'", {{"A", "\xC9"}}, false},  // only ASCII letters have case
  }, ci);
}

TEST(LogicEval, TextAgainstNumber) {
  // A number on either side makes the comparison numeric, and the text is read as a number: '012',
  // ' 12 ' and '12.0' all equal 12. Two fields compare as texts, so '12' and '012' differ until
  // VAL is put on one of them. As a text that is no number fails <> too, "A <> 12" and "NOT (A =
  // 12)" give different answers for 'X'.
  checkRows({
      {"A = 12", {{"A", "012"}}, true},
      {"A = 12", {{"A", " 12 "}}, true},
      {"A = 12", {{"A", "12.0"}}, true},
      {"12 = A", {{"A", "+12"}}, true},
      {"5 < A", {{"A", "7"}}, true},
      {"5 < A", {{"A", "3"}}, false},
      {"5 >= A", {{"A", "5"}}, true},
      {"5 <> A", {{"A", "X"}}, false},
      {"'12' = 12", {}, true},
      {"A = B", {{"A", "12"}, {"B", "012"}}, false},
      {"A = VAL(B)", {{"A", "12"}, {"B", "012"}}, true},
      {"A < 12", {{"A", "9"}}, true},
      {"A >= -1.5", {{"A", "-1.5"}}, true},
      // A text that is no number fails every comparison, <> included.
      {"A = 12", {{"A", "X"}}, false},
      {"A <> 12", {{"A", "X"}}, false},
      {"A < 12", {{"A", ""}}, false},
      {"A > 12", {{"A", "1 3"}}, false},
      {"NOT (A = 12)", {{"A", "X"}}, true},
      {"A = 0.1", {{"A", "0.1"}}, true},
      {"A = 0.10", {{"A", ".1"}}, true},
  });
}

TEST(LogicEval, Arithmetic) {
  // Operators of equal rank group from the left: 10 - 2 - 3 is 5 and not 11, and 12 / 2 / 3 is 2
  // and not 18. Arithmetic reads texts as numbers, so '4' * '2' is 8. In binary doubles 0.1 + 0.2
  // comes out slightly above 0.3, which is why equality fails there and > holds.
  checkRows({
      {"A + B = 5", {{"A", "2"}, {"B", " 3"}}, true},
      {"A - B = -1", {{"A", "2"}, {"B", "3"}}, true},
      {"A * 2 = 7", {{"A", "3.5"}}, true},
      {"A / 4 = 0.5", {{"A", "2"}}, true},
      {"2 + 3 * 4 = 14", {}, true},
      {"(2 + 3) * 4 = 20", {}, true},
      {"10 - 2 - 3 = 5", {}, true},
      {"12 / 2 / 3 = 2", {}, true},
      {"-A = -5", {{"A", "5"}}, true},
      {"- -5 = 5", {}, true},
      {"-(2 + 3) = -5", {}, true},
      {"2 * -3 = -6", {}, true},
      {"'4' * '2' = 8", {}, true},
      {"LEN(A) + 1 = 4", {{"A", "abc  "}}, true},
      // Numbers are binary doubles on every build.
      {"A + B = 0.3", {{"A", "0.1"}, {"B", "0.2"}}, false},
      {"A + B > 0.3", {{"A", "0.1"}, {"B", "0.2"}}, true},
      {"A * 3 = 0.30000000000000004", {{"A", "0.1"}}, true},
  });
}

TEST(LogicEval, NoValueMakesEveryComparisonFalse) {
  // The rule must hold for all six operators, <> included, so the same rows are built once for
  // each of them.
  for (const char* op : {"=", "<>", "<", "<=", ">", ">="}) {
    // The strings made here are temporaries that live until the whole checkRows call is finished,
    // which is what keeps the c_str() pointers in the rows valid. Moving the rows into a variable
    // first would leave those pointers dangling.
    checkRows({
        {(std::string("A + 1 ") + op + " 1").c_str(), {{"A", "x"}}, false},
        {(std::string("A / B ") + op + " 1").c_str(), {{"A", "1"}, {"B", "0"}}, false},
        {(std::string("A / B ") + op + " 1").c_str(), {{"A", "1"}, {"B", "x"}}, false},
        {(std::string("-A ") + op + " 0").c_str(), {{"A", "-"}}, false},
        {(std::string("VAL(A) * 0 ") + op + " 0").c_str(), {{"A", ""}}, false},
        {(std::string("1 ") + op + " A / 0").c_str(), {{"A", "0"}}, false},
    });
  }
  // A missing value comes from a text that is no number or from a division by zero, and it passes
  // through further arithmetic. It does not even equal itself, so VAL(A) = VAL(A) is false for
  // 'x'. NOT still turns the false comparison into true. The last row divides normally, as a
  // counter-check.
  checkRows({
      {"NOT (A / B = 1)", {{"A", "1"}, {"B", "0.0"}}, true},
      {"VAL(A) = VAL(A)", {{"A", "x"}}, false},
      {"BETWEEN(A / 0, -1, 1)", {{"A", "1"}}, false},
      {"A / B = 0.5", {{"A", "1"}, {"B", "2"}}, true},
  });
}

TEST(LogicEval, BooleanOperatorsAndPrecedence) {
  // NOT binds tightest, then AND, then OR. With just A = '1' set, "A = '1' OR B = '1' AND C = '1'"
  // is true because the AND is grouped first; the parentheses in the next row turn it false. NOT
  // takes in the whole comparison after it, so "NOT A = '1'" needs no parentheses. Keywords may be
  // in either case.
  checkRows({
      {"A = '1' AND B = '1'", {{"A", "1"}, {"B", "1"}}, true},
      {"A = '1' AND B = '1'", {{"A", "1"}, {"B", "0"}}, false},
      {"A = '1' AND B = '1'", {{"A", "0"}, {"B", "1"}}, false},
      {"A = '1' OR B = '1'", {{"A", "0"}, {"B", "1"}}, true},
      {"A = '1' OR B = '1'", {{"A", "0"}, {"B", "0"}}, false},
      {"A = '1' OR B = '1' AND C = '1'", {{"A", "1"}}, true},
      {"(A = '1' OR B = '1') AND C = '1'", {{"A", "1"}}, false},
      {"NOT A = '1' AND B = '1'", {{"A", "0"}, {"B", "1"}}, true},
      {"NOT NOT A = '1'", {{"A", "1"}}, true},
      {"NOT (A = '1' OR B = '1')", {{"A", "0"}, {"B", "0"}}, true},
      {"a = '1' and b = '2' Or not c = '3'", {{"A", "1"}, {"B", "2"}, {"C", "3"}}, true},
      {"A = '1' AND B = '1' AND C = '1' AND Code = '1'",
       {{"A", "1"}, {"B", "1"}, {"C", "1"}, {"Code", "1"}}, true},
      {"A = '1' OR B = '1' OR C = '1' OR Code = '1'", {{"Code", "1"}}, true},
      {"A = '1' OR B = '1' OR C = '1' OR Code = '1'", {}, false},
      {"1 = 1", {}, true},
  });
}

TEST(LogicEval, InLists) {
  // Each member is compared by its own kind: against ('X', 1) the field is matched as text with
  // 'X' and as a number with 1. NOT IN needs every one of those comparisons to have an outcome.
  // That is why 'Y' is not NOT IN ('X', 1), having no numeric value to hold against 1, and why
  // LEN(A) = 3 is not NOT IN ('X', 2).
  checkRows({
      {"A IN ('X', 'Y')", {{"A", "Y  "}}, true},
      {"A IN ('X', 'Y')", {{"A", "Z"}}, false},
      {"A IN ('X ', 'Y')", {{"A", "X"}}, true},
      {"A NOT IN ('X', 'Y')", {{"A", "Z"}}, true},
      {"A NOT IN ('X', 'Y')", {{"A", "X"}}, false},
      {"A in ('B', 'B', 'A')", {{"A", "B"}}, true},
      {"A IN ('x')", {{"A", "X"}}, false},
      {"A IN (1, 2, 3)", {{"A", "02"}}, true},
      {"A IN (1, 2, 3)", {{"A", "4"}}, false},
      {"A IN (-1, 5)", {{"A", "-1"}}, true},
      {"A IN (1, 2, 3)", {{"A", "X"}}, false},
      {"A NOT IN (1, 2, 3)", {{"A", "4"}}, true},
      // A text that is no number is neither IN nor NOT IN a numeric list.
      {"A NOT IN (1, 2, 3)", {{"A", "X"}}, false},
      {"A NOT IN (1, 2, 3)", {{"A", ""}}, false},
      {"A IN ('X', 1)", {{"A", "X"}}, true},
      {"A IN ('X', 1)", {{"A", "1.0"}}, true},
      {"A NOT IN ('X', 1)", {{"A", "2"}}, true},
      {"A NOT IN ('X', 1)", {{"A", "Y"}}, false},
      {"VAL(A) IN ('1', 2)", {{"A", "1"}}, true},
      {"VAL(A) IN ('01', 2)", {{"A", "1"}}, true},
      {"VAL(A) NOT IN (3, 2)", {{"A", "1"}}, true},
      {"LEN(A) NOT IN ('X', 2)", {{"A", "abc"}}, false},
      {"A / 0 IN (1)", {{"A", "1"}}, false},
      {"A / 0 NOT IN (1)", {{"A", "1"}}, false},
      {"UPPER(A) IN ('ABC')", {{"A", "abc"}}, true},
      {"UPPER(A) IN ('abc')", {{"A", "abc"}}, false},
      {"A IN ('X', 'Y') AND B NOT IN (1)", {{"A", "X"}, {"B", "2"}}, true},
  });
}

TEST(LogicEval, LongInListFindsEveryMember) {
  std::string logic = "A IN (";
  std::string numeric = "B IN (";
  // The texts run from 'k100' in steps of 7 to 'k2193', the numbers from 0.5 in steps of 3 to
  // 897.5. The texts are not in byte order, as 'k1003' is written long after 'k107' but sorts
  // before it, so a lookup must not count on the list arriving sorted.
  for (int i = 0; i < 300; ++i) {
    const std::string code = std::to_string(i * 7 + 100);
    logic += (i ? ", 'k" : "'k") + code + "'";
    numeric += (i ? ", " : "") + std::to_string(i * 3) + ".5";
  }
  logic += ")";
  numeric += ")";
  EditLogic text, number;
  ASSERT_EQ(text.compile(logic, logic_test::resolveField, nullptr), EditLogic::Status::Ok);
  ASSERT_EQ(number.compile(numeric, logic_test::resolveField, nullptr), EditLogic::Status::Ok);
  EvalOptions ci;
  ci.caseInsensitiveText = true;
  // The range reaches below the first member, between members and past the last, so false hits and
  // misses would both show.
  for (int v = 0; v < 2500; ++v) {
    const std::string value = "k" + std::to_string(v);
    const std::string upper = "K" + std::to_string(v) + "  ";
    // Recomputes membership from the rule that built the list: 107 belongs since (107 - 100) % 7
    // is 0, while 2200 is the first value of that pattern past the end.
    const bool member = v >= 100 && (v - 100) % 7 == 0 && v < 100 + 300 * 7;
    EXPECT_EQ(text.evaluate(Record({{"A", value}}).data(), {}), member) << value;
    // The capital K keeps this from matching without the option. With it the same value must
    // match, trailing blanks and all.
    EXPECT_FALSE(text.evaluate(Record({{"A", upper}}).data(), {})) << upper;
    EXPECT_EQ(text.evaluate(Record({{"A", upper}}).data(), ci), member) << upper;
    const std::string half = std::to_string(v) + ".5";
    const bool numberMember = v % 3 == 0 && v < 900;
    EXPECT_EQ(number.evaluate(Record({{"B", half}}).data(), {}), numberMember) << half;
  }
}

TEST(LogicEval, Between) {
  // Both bounds belong to the range. For A = '5', B = '10' and C = '9' the texts give true, since
  // '1' sorts before '5' and '5' before '9'; VAL on the first makes it numeric, and 10 <= 5 fails.
  // Bounds given in the wrong order are not swapped, so the range from 5 to 1 holds nothing.
  checkRows({
      {"BETWEEN(A, 1, 10)", {{"A", "5"}}, true},
      {"BETWEEN(A, 1, 10)", {{"A", "1"}}, true},
      {"BETWEEN(A, 1, 10)", {{"A", "10"}}, true},
      {"BETWEEN(A, 1, 10)", {{"A", "10.01"}}, false},
      {"BETWEEN(A, 1, 10)", {{"A", "X"}}, false},
      {"BETWEEN(A, 1, 10)", {{"A", ""}}, false},
      {"BETWEEN(A, 'B', 'D')", {{"A", "C"}}, true},
      {"BETWEEN(A, 'B', 'D')", {{"A", "D  "}}, true},
      {"BETWEEN(A, 'B', 'D')", {{"A", "DA"}}, false},
      {"BETWEEN(A, 'a', 'c')", {{"A", "B"}}, false},
      {"BETWEEN(A, B, C)", {{"A", "5"}, {"B", "1"}, {"C", "9"}}, true},
      // Three texts compare as texts; a number among them makes it numeric.
      {"BETWEEN(A, B, C)", {{"A", "5"}, {"B", "10"}, {"C", "9"}}, true},
      {"BETWEEN(VAL(A), B, C)", {{"A", "5"}, {"B", "10"}, {"C", "9"}}, false},
      {"BETWEEN(VAL(A), '1', '9')", {{"A", "05"}}, true},
      {"NOT BETWEEN(A, 5, 1)", {{"A", "3"}}, true},
  });
}

TEST(LogicEval, TextFunctions) {
  // Blank means spaces: a field holding a tab is not blank. LEN leaves out trailing blanks but
  // counts leading ones, so '  AB' has length 4; TRIM removes both ends and keeps the blanks
  // inside. UPPER changes ASCII letters alone, so \xE9 does not become \xC9.
  checkRows({
      {"BLANK(A)", {{"A", ""}}, true},
      {"BLANK(A)", {{"A", "    "}}, true},
      {"BLANK(A)", {{"A", "  x "}}, false},
      {"BLANK(A)", {{"A", "\t"}}, false},
      {"NOT BLANK(A)", {{"A", "0"}}, true},
      {"BLANK(SUBSTR(A, 2, 2))", {{"A", "x  y"}}, true},
      {"LEN(UPPER(A)) = 2", {{"A", "ab "}}, true},
      {"LEN(A) = 2", {{"A", "AB   "}}, true},
      {"LEN(A) = 4", {{"A", "  AB"}}, true},
      {"LEN(A) = 0", {{"A", "   "}}, true},
      {"TRIM(A) = 'AB'", {{"A", "  AB  "}}, true},
      {"LEN(TRIM(A)) = 3", {{"A", "  A B  "}}, true},
      {"TRIM(A) = ''", {{"A", "    "}}, true},
      {"UPPER(A) = 'ABC'", {{"A", "aBc"}}, true},
      {"UPPER(A) = 'abc'", {{"A", "abc"}}, false},
      {"A = UPPER('abc')", {{"A", "ABC"}}, true},
      {"UPPER(A) < 'b'", {{"A", "a"}}, true},
      {"UPPER(A) = '\xC9'", {{"A", "\xE9"}}, false},
      {"UPPER(TRIM(SUBSTR(A, 2, 3))) = 'B'", {{"A", "a b c"}}, true},
      {"UPPER(A) = UPPER(B)", {{"A", "x"}, {"B", "X"}}, true},
      {"len(A) = 1 AND Blank(B) AND upper(A) = 'Q'", {{"A", "q"}}, true},
  });
}

TEST(LogicEval, Substr) {
  // The record most rows share; a row that needs other values spells them out.
  const std::vector<FieldValue> abcde = {{"A", "ABCDE"}};
  // Positions count from 1, and the asked range is cut to the text. SUBSTR(A, 0, 2) covers
  // positions 0 and 1, of which just 1 exists, so it gives 'A'. Fractions are cut off, 2.9 to 2,
  // and a start without a value gives an empty text. The 22-digit arguments do not fit a 64-bit
  // integer, so they have to be limited before any conversion to one.
  checkRows({
      {"SUBSTR(A, 2, 3) = 'BCD'", abcde, true},
      {"SUBSTR(A, 1, 1) = 'A'", abcde, true},
      {"SUBSTR(A, 4, 10) = 'DE'", abcde, true},
      {"LEN(SUBSTR(A, 4, 10)) = 2", abcde, true},
      {"SUBSTR(A, 6, 1) = ''", abcde, true},
      {"SUBSTR(A, 99, 1) = ''", abcde, true},
      {"SUBSTR(A, 0, 2) = 'A'", abcde, true},
      {"SUBSTR(A, -1, 3) = 'A'", abcde, true},
      {"SUBSTR(A, 2, 0) = ''", abcde, true},
      {"SUBSTR(A, 2, -1) = ''", abcde, true},
      {"SUBSTR(A, 2.9, 1) = 'B'", abcde, true},
      {"SUBSTR(A, '2', ' 1') = 'B'", abcde, true},
      {"SUBSTR(A, B, 1) = ''", {{"A", "ABCDE"}, {"B", "x"}}, true},
      {"SUBSTR(A, 1, 1000000000000000000000) = 'ABCDE'", abcde, true},
      {"SUBSTR(A, -1000000000000000000000, 1000000000000000000000) = ''", abcde, true},
      {"SUBSTR(A, 1, 3) = 'AB'", {{"A", "AB   "}}, true},
      {"SUBSTR(A, 3, 2) = ''", {{"A", "AB   "}}, true},
      {"SUBSTR(A, B + 1, LEN(A) - B) = 'CDE'", {{"A", "ABCDE"}, {"B", "2"}}, true},
  });
}

TEST(LogicEval, IsNumAndVal) {
  // A number is an optional sign, then digits with at most one decimal point and at least one
  // digit, with blanks allowed around it. Exponents, hexadecimal, commas, tabs and a blank after
  // the sign are refused, though common library conversions accept some of these.
  const struct {
    const char* text;
    bool number;
  } cases[] = {
      {"12", true},    {" -12 ", true}, {"+1.5", true}, {".5", true},
      {"5.", true},    {"-.5", true},   {"007", true},  {"0", true},
      {"", false},     {"  ", false},   {".", false},   {"-", false},
      {"+.", false},   {"1.2.3", false}, {"1e5", false}, {"1 2", false},
      {"+-1", false},  {"- 1", false},  {"0x1F", false}, {"1,5", false},
      {"\t1", false},  {"12a", false},
  };
  // VAL(A) = VAL(A) serves as a second test for a number, because a missing value does not equal
  // itself. It must agree with ISNUM on every text. SUBSTR(A, 1, 99) keeps these short texts whole
  // and merely makes them computed ones.
  for (const auto& c : cases) {
    // Straight on a field and on a computed text (two evaluator paths).
    checkRows({{"ISNUM(A)", {{"A", c.text}}, c.number},
               {"ISNUM(SUBSTR(A, 1, 99))", {{"A", c.text}}, c.number},
               {"VAL(A) = VAL(A)", {{"A", c.text}}, c.number},
               {"VAL(UPPER(A)) = VAL(A)", {{"A", c.text}}, c.number}});
  }
  // A minus sign on zero makes no difference, and neither do trailing zeros: '-0' equals 0 and '
  // 12.50' equals 12.5.
  checkRows({
      {"VAL(A) = 12.5", {{"A", " 12.50"}}, true},
      {"VAL(A) = 0", {{"A", "-0"}}, true},
      {"VAL(A) < 0", {{"A", "-0.001"}}, true},
      {"VAL(A) <> 1", {{"A", "x"}}, false},
      {"VAL(A) > VAL(B)", {{"A", "10"}, {"B", "9"}}, true},
  });
}

TEST(LogicEval, IsDate) {
  // A date is exactly eight digits, year, month and day, with blanks allowed around but not
  // inside. The century years check the leap rule: 1900 and 2100 have no 29 February, 2000 and
  // 2400 do. Year 0000 is refused and 0001 accepted. '2024 101' and '+2024010' are eight
  // characters long and still fail, so length alone does not decide.
  const struct {
    const char* text;
    bool date;
  } cases[] = {
      {"20240229", true},  {"20230229", false}, {"19000229", false},
      {"20000229", true},  {"21000229", false}, {"24000229", true},
      {"20240131", true},  {"20240132", false}, {"20240430", true},
      {"20240431", false}, {"20240631", false}, {"20240930", true},
      {"20241131", false}, {"20241231", true},  {"20241301", false},
      {"20240001", false}, {"20240100", false}, {" 20240101 ", true},
      {"2024010", false},  {"202401011", false}, {"2024-1-01", false},
      {"00000101", false}, {"00010101", true},  {"99991231", true},
      {"", false},         {"2024 101", false}, {"+2024010", false},
  };
  // Each text is tried on the field itself and on a computed copy, and both must give the same
  // answer.
  for (const auto& c : cases)
    checkRows({{"ISDATE(A)", {{"A", c.text}}, c.date},
               {"ISDATE(SUBSTR(A, 1, 99))", {{"A", c.text}}, c.date}});

  // Both years belong to the allowed range: the first day of 1900 and the last of 2030 pass, and
  // the days just outside fail although they are real dates.
  EvalOptions range;
  range.minimumYear = 1900;
  range.maximumYear = 2030;
  checkRows({
      {"ISDATE(A)", {{"A", "18991231"}}, false},
      {"ISDATE(A)", {{"A", "19000101"}}, true},
      {"ISDATE(A)", {{"A", "20301231"}}, true},
      {"ISDATE(A)", {{"A", "20310101"}}, false},
  }, range);
}

TEST(LogicEval, FieldNamesAndLayout) {
  // Names match without regard to case, in brackets or not. Brackets are needed for a name with a
  // blank or hyphen and for one that is also a keyword, such as [AND]. They also end a name, so
  // "'1'AND[B]" needs no blanks, and tabs and line ends count as blanks between words.
  checkRows({
      {"[Salary Over-ride] = '1'", {{"Salary Over-ride", "1"}}, true},
      {"[salary over-ride] = '1'", {{"Salary Over-ride", "1"}}, true},
      {"sex = 'M' AND [SEX] = 'M'", {{"Sex", "M"}}, true},
      {"[AND] = 'x' AND A = ''", {{"AND", "x"}}, true},
      {"[A]='1'AND[B]='2'", {{"A", "1"}, {"B", "2"}}, true},
      {"\tA\n=\r\n'1'\n", {{"A", "1"}}, true},
      {"ISDATE(BirthDate) AND Sex IN ('1', '2')",
       {{"BirthDate", "19991231"}, {"Sex", "2"}}, true},
  });
}

TEST(LogicEval, CopiedProgramOutlivesItsOriginal) {
  EditLogic copy;
  {
    EditLogic original;
    ASSERT_EQ(original.compile("A IN ('north', 'south') AND B = 'a longer literal text'",
                               logic_test::resolveField, nullptr),
              EditLogic::Status::Ok);
    // The original is destroyed at the end of this block, so the copy must hold its own list and
    // literals; anything still pointing into the original would dangle by the time it is
    // evaluated.
    copy = original;
  }
  EXPECT_TRUE(copy.evaluate(Record({{"A", "south"}, {"B", "a longer literal text"}}).data(), {}));
  EditLogic moved = std::move(copy);
  // B matches here and 'east' is not in the list, so a false result shows that the list itself
  // came along with the move.
  EXPECT_FALSE(moved.evaluate(Record({{"A", "east"}, {"B", "a longer literal text"}}).data(), {}));
}

}  // namespace
