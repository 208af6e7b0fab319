// The compiled form of an edit's logic: stack code over typed values.  The
// compiler has already checked every type, so each instruction knows what
// its operands are and the evaluator never tests a type at run time.
//
// A Program refers to its literal texts by offset into its own pool, never
// by pointer, so it stays valid when copied or moved.
#ifndef ORVEN_LOGIC_PROGRAM_H_
#define ORVEN_LOGIC_PROGRAM_H_

#include <cstdint>
#include <string>
#include <vector>

namespace orven {
namespace logic {

// The static type of a value.
enum class Type : std::uint8_t { Text, Number, Bool };

// Comparisons are carried as the set of orderings that make them true, so
// the evaluator needs no switch: "<=" is kLess | kEqual, "<>" kLess | kGreater.
constexpr std::uint8_t kLess = 1;
constexpr std::uint8_t kEqual = 2;
constexpr std::uint8_t kGreater = 4;

// True when comparison outcome order (<0, 0, >0) is in mask.
inline bool holds(std::uint8_t mask, int order) {
  const int bit = order < 0 ? kLess : (order == 0 ? kEqual : kGreater);
  return (mask & bit) != 0;
}

enum class Op : std::uint8_t {
  PushField,    // a: field index -> text
  PushText,     // a: pool offset, b: length -> text
  PushNumber,   // a: index into numbers -> number
  ToNumber,     // text at depth a (0 = top) -> number, as by VAL
  Negate,       // number -> number
  Add, Subtract, Multiply, Divide,  // number, number -> number
  CompareText,    // text, text -> bool; aux: outcome mask
  CompareNumber,  // number, number -> bool; aux: outcome mask
  // The commonest edits compare a field with a literal; these do it in one
  // step.  a: field index; aux: outcome mask (field on the left).
  CompareFieldText,    // b: pool offset, c: length -> bool
  CompareFieldNumber,  // b: index into numbers -> bool (field read as by VAL)
  InList,       // x -> bool; a: index into lists; aux: bit 0 x is text,
                //   bit 1 NOT IN
  InField,      // -> bool; a: field index, b: index into lists; aux as InList
  Between,      // x, low, high -> bool; a: bit i set when operand i is text
  Not,          // bool -> bool
  JumpIfFalse,  // bool: when false jump to a keeping it, else drop it
  JumpIfTrue,   // bool: when true jump to a keeping it, else drop it
  Blank, Length, Trim, IsNumber, IsDate, Upper,  // text -> ...
  Substr,       // text, number, number -> text
  // BETWEEN of a field read as a number (by VAL, or a text field against
  // numbers) and two number literals, in one step.  a: field index, b and
  // c: indexes into numbers of the low and high bound -> bool.
  BetweenFieldNumber,
  // LEN of a field against a number literal.  a: field index, b: index into
  // numbers; aux: outcome mask (LEN on the left) -> bool.
  CompareFieldLength,
  // A number against a number literal: number -> bool; a: index into
  // numbers; aux: outcome mask (the number on the left).
  CompareNumberLiteral,
  // A number and a number literal: number -> number; a: index into numbers;
  // aux: 0 add, 1 subtract, 2 multiply, 3 divide (the literal on the right).
  ArithmeticLiteral,
};

// In aux of Blank, Length, Trim, IsNumber, IsDate, Upper and ToNumber (depth
// 0): the operand is field b, which the instruction reads itself instead of
// taking it from the stack.  The compiler folds "PushField; op" into this.
constexpr std::uint8_t kFromField = 1;

// In aux of a field test (below): the condition is the opposite, a NOT of
// the test folded into it.  Clear of every other aux bit of those ops.
constexpr std::uint8_t kNegated = 8;

struct Insn {
  Op op;
  std::uint8_t aux;
  std::int32_t a;
  std::int32_t b;
  std::int32_t c;
};

// A stretch of the program's text pool.
struct Span {
  std::uint32_t offset;
  std::uint32_t length;
};

// An IN list folded at compile time into sorted sets, so a lookup is a
// binary search whatever the list's length.
struct FoldedList {
  std::vector<double> numbers;      // the numeric items
  std::vector<double> textNumbers;  // the text items that read as numbers
  std::vector<Span> texts;          // text items, trailing blanks cut, by bytes
  std::vector<Span> foldedTexts;    // the same upper-cased, by bytes
  bool hasNumbers = false;
  bool hasNonNumericText = false;   // some text item is not a number
};

// True for the instructions that may carry kFromField.
inline bool takesFieldOperand(Op op) {
  return op == Op::Blank || op == Op::Length || op == Op::Trim || op == Op::IsNumber ||
         op == Op::IsDate || op == Op::Upper || op == Op::ToNumber;
}

// True for the field tests: the instructions that test one field of the
// record, against nothing or literals, and push only a condition.  They
// need no stack and may carry kNegated.
inline bool isFieldTest(const Insn& in) {
  switch (in.op) {
    case Op::CompareFieldText:
    case Op::CompareFieldNumber:
    case Op::InField:
    case Op::BetweenFieldNumber:
    case Op::CompareFieldLength:
      return true;
    case Op::Blank:
    case Op::IsNumber:
    case Op::IsDate:
      return (in.aux & kFromField) != 0;
    default:
      return false;
  }
}

// The operand of in that holds a field index, or null when it reads none.
inline std::int32_t* fieldOperand(Insn& in) {
  switch (in.op) {
    case Op::PushField:
    case Op::CompareFieldText:
    case Op::CompareFieldNumber:
    case Op::InField:
    case Op::BetweenFieldNumber:
    case Op::CompareFieldLength:
      return &in.a;
    default:
      return takesFieldOperand(in.op) && (in.aux & kFromField) ? &in.b : nullptr;
  }
}

// Largest evaluation stack a program may need; the compiler rejects deeper
// programs, so the evaluator can keep its stack in a fixed local array.
constexpr int kStackCapacity = 1024;

struct Program {
  std::vector<Insn> code;
  std::vector<double> numbers;
  std::vector<FoldedList> lists;
  std::string pool;
  int maxStack = 0;
  // Only field tests joined by jumps and NOT: such a program holds one
  // condition at a time, never a stack of values.
  bool testsOnly = false;
};

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_PROGRAM_H_
