/*
 * Keeps the built-in functions in one constant table, pairing each name with its opcode, result
 * type and parameter kinds. Lookup and listing both walk that table, so a new row serves both.
 * Lookup returns a pointer into the table, which callers neither free nor outlive.
 */
#include "logic/functions.h"

#include "logic/text_ops.h"

namespace orven {
namespace logic {

namespace {

// VAL is ToNumber on the top of the stack; BETWEEN's operand kinds are
// added by the compiler.
const FunctionInfo kFunctions[] = {
    {"BLANK", Op::Blank, Type::Bool, 1, {Param::Text}},
    {"LEN", Op::Length, Type::Number, 1, {Param::Text}},
    {"TRIM", Op::Trim, Type::Text, 1, {Param::Text}},
    {"SUBSTR", Op::Substr, Type::Text, 3, {Param::Text, Param::Numeric, Param::Numeric}},
    {"ISNUM", Op::IsNumber, Type::Bool, 1, {Param::Text}},
    {"VAL", Op::ToNumber, Type::Number, 1, {Param::Text}},
    {"ISDATE", Op::IsDate, Type::Bool, 1, {Param::Text}},
    {"BETWEEN", Op::Between, Type::Bool, 3, {Param::Value, Param::Value, Param::Value}},
    {"UPPER", Op::Upper, Type::Text, 1, {Param::Text}},
};

}  // namespace

const FunctionInfo* findFunction(std::string_view name) {
  for (const FunctionInfo& f : kFunctions) {
    const std::string_view n = f.name;
    if (n.size() != name.size()) continue;
    std::size_t i = 0;
    // Only the caller's name is folded, so a table name must be upper case to match. The equal
    // sizes checked above keep name[i] in range.
    while (i < n.size() &&
           foldCase(static_cast<unsigned char>(name[i])) ==
               static_cast<unsigned char>(n[i]))
      ++i;
    if (i == n.size()) return &f;
  }
  return nullptr;
}

std::vector<std::string> functionNames() {
  std::vector<std::string> names;
  for (const FunctionInfo& f : kFunctions) names.push_back(f.name);
  return names;
}

}  // namespace logic
}  // namespace orven
