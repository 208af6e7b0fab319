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

// Comparison operators, as carried in Insn::aux of Compare.
enum class Cmp : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

enum class Op : std::uint8_t {
  PushField,    // a: field index -> text
  PushText,     // a: pool offset, b: length -> text
  PushNumber,   // a: index into numbers -> number
  ToNumber,     // text at depth a (0 = top) -> number, as by VAL
  Negate,       // number -> number
  Add, Subtract, Multiply, Divide,  // number, number -> number
  Compare,      // x, y -> bool; aux: Cmp; a: bit 0 x is text, bit 1 y is text
  InList,       // x -> bool; a: index into lists; aux: bit 0 x is text,
                //   bit 1 NOT IN
  Between,      // x, low, high -> bool; a: bit i set when operand i is text
  Not,          // bool -> bool
  JumpIfFalse,  // bool: when false jump to a keeping it, else drop it
  JumpIfTrue,   // bool: when true jump to a keeping it, else drop it
  Blank, Length, Trim, IsNumber, IsDate, Upper,  // text -> ...
  Substr,       // text, number, number -> text
};

struct Insn {
  Op op;
  std::uint8_t aux;
  std::int32_t a;
  std::int32_t b;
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

// Largest evaluation stack a program may need; the compiler rejects deeper
// programs, so the evaluator can keep its stack in a fixed local array.
constexpr int kStackCapacity = 1024;

struct Program {
  std::vector<Insn> code;
  std::vector<double> numbers;
  std::vector<FoldedList> lists;
  std::string pool;
  int maxStack = 0;
};

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_PROGRAM_H_
