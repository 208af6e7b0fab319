// Compile results: syntax errors and their messages, unknown fields, and the
// fields an edit uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orven/logic/logic_fixture.h"

namespace {

using orven::EditLogic;
using Status = orven::EditLogic::Status;

// One rejected logic with the status and the message expected of it. The message is compared
// whole, so the wording, the column and the line number are all fixed by the table: changing any
// of them in the compiler means changing the rows here. Both kinds of rejection share the type, as
// unknown fields are reported through the same status and message as syntax errors.
struct Failure {
  std::string logic;
  Status status;
  std::string message;
};

TEST(LogicCompile, RejectsWithPositionAndReason) {
  const std::vector<Failure> cases = {
      {"", Status::SyntaxError, "syntax error at column 1: expected a value, found end of logic"},
      {"   ", Status::SyntaxError, "syntax error at column 4: expected a value, found end of logic"},
      {"(A = '1'", Status::SyntaxError, "syntax error at column 9: expected ')'"},
      {"A = '1')", Status::SyntaxError, "syntax error at column 8: unexpected ')'"},
      {"A = '1' B", Status::SyntaxError, "syntax error at column 9: unexpected 'B'"},
      {"A = 'x", Status::SyntaxError, "syntax error at column 5: text has no closing quote"},
      {"A = 'x''", Status::SyntaxError, "syntax error at column 5: text has no closing quote"},
      {"A = '1' AND", Status::SyntaxError,
       "syntax error at column 12: expected a value, found end of logic"},
      {"A = ", Status::SyntaxError, "syntax error at column 5: expected a value, found end of logic"},
      {"A = = 1", Status::SyntaxError, "syntax error at column 5: expected a value, found '='"},
      {"A = 12abc", Status::SyntaxError, "syntax error at column 5: malformed number"},
      {"A = 1.2.3", Status::SyntaxError, "syntax error at column 5: malformed number"},
      {"A # 1", Status::SyntaxError, "syntax error at column 3: unexpected character '#'"},
      {"A ! 1", Status::SyntaxError, "syntax error at column 3: unexpected character '!'"},
      {"A = 1 \x01", Status::SyntaxError, "syntax error at column 7: unexpected character 0x01"},
      {"[Sex = 'M'", Status::SyntaxError, "syntax error at column 1: field name has no closing ']'"},
      {"[] = 1", Status::SyntaxError, "syntax error at column 1: empty field name '[]'"},
      {"A = 1 ]", Status::SyntaxError, "syntax error at column 7: unexpected character ']'"},
      // Types are checked while parsing.
      {"A", Status::SyntaxError, "syntax error at column 1: the logic must be a condition, found a text"},
      {"1 + 2", Status::SyntaxError,
       "syntax error at column 1: the logic must be a condition, found a number"},
      {"A AND B = 1", Status::SyntaxError, "syntax error at column 1: AND needs a condition, found a text"},
      {"A = 1 OR LEN(B)", Status::SyntaxError,
       "syntax error at column 10: OR needs a condition, found a number"},
      {"NOT A", Status::SyntaxError, "syntax error at column 5: NOT needs a condition, found a text"},
      {"A + (B = C) = 1", Status::SyntaxError,
       "syntax error at column 5: '+' needs a text or a number, found a condition"},
      {"(A = B) = (B = C)", Status::SyntaxError,
       "syntax error at column 1: '=' needs a text or a number, found a condition"},
      {"A = B = C", Status::SyntaxError,
       "syntax error at column 7: comparisons cannot be chained; join them with AND or OR"},
      {"1 < A < 5", Status::SyntaxError,
       "syntax error at column 7: comparisons cannot be chained; join them with AND or OR"},
      {"(A = 1) IN (1)", Status::SyntaxError,
       "syntax error at column 1: IN needs a text or a number, found a condition"},
      {"A = NOT B", Status::SyntaxError, "syntax error at column 5: expected a value, found 'NOT'"},
      {"A NOT = B", Status::SyntaxError, "syntax error at column 3: unexpected 'NOT'"},
      // Functions.
      {"LEN(1 = 1) = 1", Status::SyntaxError,
       "syntax error at column 5: LEN expects a text as argument 1, found a condition"},
      {"ISNUM(12)", Status::SyntaxError,
       "syntax error at column 7: ISNUM expects a text as argument 1, found a number"},
      {"SUBSTR(A, B = 1, 2) = ''", Status::SyntaxError,
       "syntax error at column 11: SUBSTR expects a text or a number as argument 2, found a condition"},
      {"LEN(A, B) = 1", Status::SyntaxError, "syntax error at column 1: LEN takes 1 argument, found 2"},
      {"SUBSTR(A, 1) = 'x'", Status::SyntaxError,
       "syntax error at column 1: SUBSTR takes 3 arguments, found 2"},
      {"BLANK()", Status::SyntaxError, "syntax error at column 1: BLANK takes 1 argument, found 0"},
      {"LEN(A", Status::SyntaxError, "syntax error at column 6: expected ')'"},
      {"FOO(A) = 1", Status::SyntaxError, "syntax error at column 1: unknown function 'FOO'"},
      {"LEN = 1", Status::SyntaxError,
       "syntax error at column 5: expected '(' after LEN (write [LEN] for a field of that name)"},
      {"A = 1 AND upper", Status::SyntaxError,
       "syntax error at column 16: expected '(' after UPPER (write [UPPER] for a field of that name)"},
      {"AND = 1", Status::SyntaxError, "syntax error at column 1: expected a value, found 'AND'"},
      // IN lists hold literals only.
      {"A IN ()", Status::SyntaxError,
       "syntax error at column 7: expected a text or number literal in the IN list, found ')'"},
      {"A IN (B)", Status::SyntaxError,
       "syntax error at column 7: expected a text or number literal in the IN list, found 'B'"},
      {"A IN ('x' 'y')", Status::SyntaxError, "syntax error at column 11: expected ',' or ')' in the IN list"},
      {"A IN ('x',)", Status::SyntaxError,
       "syntax error at column 11: expected a text or number literal in the IN list, found ')'"},
      {"A IN 'x'", Status::SyntaxError, "syntax error at column 6: expected '(' after IN"},
      {"A NOT IN", Status::SyntaxError, "syntax error at column 9: expected '(' after IN"},
      // Positions on later lines name the line.
      {"A = '1'\nAND (B = '2'", Status::SyntaxError, "syntax error at line 2, column 13: expected ')'"},
      {"A = '1'\n\n  OR #", Status::SyntaxError,
       "syntax error at line 3, column 6: unexpected character '#'"},
      // Parsing comes first: a bad text is a syntax error even with unknown fields.
      {"Nope = 1 AND (", Status::SyntaxError,
       "syntax error at column 15: expected a value, found end of logic"},
      {"Nope = 1 AND LEN(Nope, 2) = 1", Status::SyntaxError,
       "syntax error at column 14: LEN takes 1 argument, found 2"},
      {"Nope = 1", Status::UnknownField, "unknown field 'Nope' at column 1"},
      {"A = 1 AND [Salary Override] = 2 OR Other = 3", Status::UnknownField,
       "unknown field 'Salary Override' at column 11"},
      {"A = 1 AND\n  [ Sex ] = 'M'", Status::UnknownField, "unknown field ' Sex ' at line 2, column 3"},
  };
  // Each row gets a fresh EditLogic and message, so nothing can carry over from the row before.
  for (const Failure& c : cases) {
    EditLogic logic;
    std::string message;
    EXPECT_EQ(logic.compile(c.logic, logic_test::resolveField, &message), c.status) << c.logic;
    EXPECT_EQ(message, c.message) << c.logic;
    // A failed compile must list no fields, even where some resolved before the error: in "A = 1
    // AND [Salary Override] = 2" field A is known, yet the list stays empty.
    EXPECT_TRUE(logic.fieldsUsed().empty()) << c.logic;
  }
}

TEST(LogicCompile, NestingLimit) {
  // Wraps "A = 1" in depth openings and as many closings: nested(2, "(", ")") gives "((A = 1))".
  // With an empty close it builds prefix chains such as "NOT NOT A = 1".
  const auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += "A = 1";
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  // Each level of these keeps the most values waiting on the stack.
  const auto calls = [](int depth) {
    // calls(2) gives "SUBSTR(A, 1, B + SUBSTR(A, 1, B + 1)) = A". At each level the text, the
    // start and B have to wait until the inner call is finished.
    std::string s;
    for (int i = 0; i < depth; ++i) s += "SUBSTR(A, 1, B + ";
    s += "1";
    for (int i = 0; i < depth; ++i) s += ")";
    return s + " = A";
  };
  // Each pair of rows sits on both sides of the limit of 200. "NOT (" uses two levels at a time,
  // one for NOT and one for the parenthesis, so 100 repeats reach 200 and pass while 101 reach 202
  // and fail. The last row, with 100000 parentheses, has to be refused by the limit before the
  // parser's own recursion could exhaust the call stack.
  const struct {
    std::string logic;
    bool ok;
  } cases[] = {
      {nested(200, "(", ")"), true},
      {nested(201, "(", ")"), false},
      {nested(200, "NOT ", ""), true},
      {nested(201, "NOT ", ""), false},
      {std::string(200, '-') + "1 = 1", true},
      {std::string(201, '-') + "1 = 1", false},
      {nested(100, "NOT (", ")"), true},
      {nested(101, "NOT (", ")"), false},
      {calls(200), true},
      {calls(201), false},
      {nested(100000, "(", ")"), false},
  };
  for (const auto& c : cases) {
    EditLogic logic;
    std::string message;
    const Status status = logic.compile(c.logic, logic_test::resolveField, &message);
    // Just the start of the logic is printed on failure, since the longest one runs to 200005
    // characters.
    EXPECT_EQ(status, c.ok ? Status::Ok : Status::SyntaxError) << c.logic.substr(0, 40);
    if (!c.ok) {
      EXPECT_NE(message.find("nested more than 200 levels deep"), std::string::npos) << message;
    }
  }
  // Accepting the deepest logic is not enough, it must also evaluate at that depth. With A = '7'
  // and B = '0' the innermost call takes 0 + 1 characters and gives '7'; each outer one then takes
  // 0 + 7 characters of A, again '7', so the comparison holds.
  EditLogic deep;
  ASSERT_EQ(deep.compile(calls(200), logic_test::resolveField, nullptr), Status::Ok);
  // The temporary Record lives until the end of the full expression, so what data() gives stays
  // valid during evaluate. Keeping the result of data() in a variable would outlive the record.
  EXPECT_TRUE(deep.evaluate(logic_test::Record({{"A", "7"}, {"B", "0"}}).data(), {}));
  // B = 'x' is no number, so the sums have no value and the outer SUBSTR does not yield '7'.
  EXPECT_FALSE(deep.evaluate(logic_test::Record({{"A", "7"}, {"B", "x"}}).data(), {}));
}

// The limit of 200 is on nesting, not on length: operators of the same rank in a row stay on one
// level, so 20000 of them must compile and evaluate.
TEST(LogicCompile, LongFlatChainsNeedNoNesting) {
  std::string sum = "A";
  std::string conditions = "A = '0'";
  // After the loop the sum is A plus 20000 ones, and the conditions test A against '0' up to
  // '20000', which is 20001 comparisons.
  for (int i = 0; i < 20000; ++i) {
    sum += " + 1";
    conditions += " OR A = '" + std::to_string(i + 1) + "'";
  }
  EditLogic chain, ors;
  ASSERT_EQ(chain.compile(sum + " = 20000", logic_test::resolveField, nullptr), Status::Ok);
  ASSERT_EQ(ors.compile(conditions, logic_test::resolveField, nullptr), Status::Ok);
  EXPECT_TRUE(chain.evaluate(logic_test::Record({{"A", "0"}}).data(), {}));
  // The value matches the last comparison, so the result depends on the whole chain being
  // evaluated; '20001' below matches none.
  EXPECT_TRUE(ors.evaluate(logic_test::Record({{"A", "20000"}}).data(), {}));
  EXPECT_FALSE(ors.evaluate(logic_test::Record({{"A", "20001"}}).data(), {}));
}

TEST(LogicCompile, FieldsUsedInFirstMentionOrderOnce) {
  // Expected indexes come from the same resolver the compile uses, so the table does not depend on
  // where a field stands in the layout.
  const auto index = [](const char* name) { return logic_test::resolveField(name); };
  // The first row mentions C, A, c, b, A, C and yields C, A, B: a repeat in another case or in
  // brackets resolves to the same index and is dropped. Quoted texts such as 'A' are literals and
  // add no field.
  const struct {
    const char* logic;
    std::vector<int> used;
  } cases[] = {
      {"C = '1' AND A = '2' OR c = '3' AND [b] = '' AND A = C",
       {index("C"), index("A"), index("B")}},
      {"BLANK(Sex) OR sex IN (1, 2)", {index("Sex")}},
      {"1 = 1", {}},
      {"'A' = 'A'", {}},
      {"BETWEEN(Code, [Salary Over-ride], A)", {index("Code"), index("Salary Over-ride"), index("A")}},
  };
  for (const auto& c : cases) {
    EditLogic logic;
    ASSERT_EQ(logic.compile(c.logic, logic_test::resolveField, nullptr), Status::Ok) << c.logic;
    // Comparing vectors checks the order as well as the members.
    EXPECT_EQ(logic.fieldsUsed(), c.used) << c.logic;
  }
}

TEST(LogicCompile, ResolverSeesNamesAsWritten) {
  std::vector<std::string> asked;
  const auto resolver = [&asked](std::string_view name) {
    asked.emplace_back(name);
    return static_cast<int>(asked.size()) - 1;
  };
  EditLogic logic;
  ASSERT_EQ(logic.compile("[Salary Over-ride] = 1 OR sex = 'M' OR Sex = 'F' OR sex = ''",
                          resolver, nullptr),
            Status::Ok);
  // Four mentions lead to three questions. Brackets are stripped, the second "sex" is not asked
  // again, but "Sex" is, because the compiler leaves it to the resolver to decide whether case
  // matters.
  EXPECT_EQ(asked, (std::vector<std::string>{"Salary Over-ride", "sex", "Sex"}));
  // This resolver gave "sex" and "Sex" different indexes, so they count as two fields: sameness
  // goes by index, not by name.
  EXPECT_EQ(logic.fieldsUsed(), (std::vector<int>{0, 1, 2}));
}

TEST(LogicCompile, RecompilingReplacesTheProgram) {
  EditLogic logic;
  ASSERT_EQ(logic.compile("A = '1' AND B = '2'", logic_test::resolveField, nullptr), Status::Ok);
  EXPECT_EQ(logic.fieldsUsed().size(), 2u);
  // The same empty record is used at the end of the test, where the new program gives true; the
  // different answer shows that the old one is gone.
  EXPECT_FALSE(logic.evaluate(logic_test::Record({}).data(), {}));
  std::string message;
  EXPECT_EQ(logic.compile("A = ", logic_test::resolveField, &message), Status::SyntaxError);
  // A failed compile drops the fields of the program that was there before it.
  EXPECT_TRUE(logic.fieldsUsed().empty());
  ASSERT_EQ(logic.compile("BLANK(C)", logic_test::resolveField, &message), Status::Ok);
  // The message still held the syntax error of the compile before; success has to empty it.
  EXPECT_TRUE(message.empty());
  EXPECT_EQ(logic.fieldsUsed(), (std::vector<int>{logic_test::resolveField("C")}));
  EXPECT_TRUE(logic.evaluate(logic_test::Record({}).data(), {}));
}

TEST(LogicCompile, MessageIsOptional) {
  EditLogic logic;
  // Both kinds of failure are tried with a null message, as each has text it would otherwise
  // write.
  EXPECT_EQ(logic.compile("A = (", logic_test::resolveField, nullptr), Status::SyntaxError);
  EXPECT_EQ(logic.compile("Nope = 1", logic_test::resolveField, nullptr), Status::UnknownField);
}

}  // namespace
