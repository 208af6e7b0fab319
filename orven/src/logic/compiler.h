// The edit language's parser and type checker, which emits stack code while
// it parses (one pass, no syntax tree).  Field names are not resolved here:
// the program refers to fields by their place in the list of mentions, and
// the caller resolves those once the whole text has parsed.
#ifndef ORVEN_LOGIC_COMPILER_H_
#define ORVEN_LOGIC_COMPILER_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/diagnostic.h"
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

// What a compile finds beyond the first error, for people who write logic.
struct LogicAnalysis {
  // The length of the field a name stands for, or -1 when it is not known;
  // may be empty.  Lets the analysis tell a value the field cannot hold.
  std::function<int(std::string_view name)> fieldLength;
  // Out: every syntax error the parser could recover from, in the order
  // found (the first is the one *message names); when there is none, a
  // warning for each part of the logic that is always true or always false.
  std::vector<Diagnostic> diagnostics;
};

// Compiles src into *program, whose PushField operands index *fields (the
// mentions in order of first appearance).  Returns false when src does not
// parse or type-check, with *message "syntax error at column C: reason" (or
// "at line L, column C" when src spans several lines).  With an analysis the
// parser goes on after an error, so that one compile names them all; the
// program and *message are the same either way.
bool compileLogic(std::string_view src, Program* program,
                  std::vector<FieldMention>* fields, std::string* message,
                  LogicAnalysis* analysis = nullptr);

// "column C" or "line L, column C" for byte offset pos of src, 1-based.
std::string describePosition(std::string_view src, std::size_t pos);

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_COMPILER_H_
