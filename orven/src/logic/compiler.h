// The edit language's parser and type checker, which emits stack code while
// it parses (one pass, no syntax tree).  Field names are not resolved here:
// the program refers to fields by their place in the list of mentions, and
// the caller resolves those once the whole text has parsed.
#ifndef ORVEN_LOGIC_COMPILER_H_
#define ORVEN_LOGIC_COMPILER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "logic/program.h"

namespace orven {
namespace logic {

// A field name as written (brackets removed) and where it first appears.
// Names that differ only in letter case are separate mentions: the resolver,
// not the compiler, knows whether they name one field.
struct FieldMention {
  std::string name;
  std::size_t pos;
};

// Deepest nesting of parentheses, calls and prefix operators accepted; it
// bounds the parser's recursion and the evaluator's stack.
constexpr int kMaxNesting = 200;

// Compiles src into *program, whose PushField operands index *fields (the
// mentions in order of first appearance).  Returns false when src does not
// parse or type-check, with *message "syntax error at column C: reason" (or
// "at line L, column C" when src spans several lines).
bool compileLogic(std::string_view src, Program* program,
                  std::vector<FieldMention>* fields, std::string* message);

// "column C" or "line L, column C" for byte offset pos of src, 1-based.
std::string describePosition(std::string_view src, std::size_t pos);

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_COMPILER_H_
