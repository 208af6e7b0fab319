// The built-in functions of the edit language: their names, arguments and
// results, as the compiler checks and emits them.
#ifndef ORVEN_LOGIC_FUNCTIONS_H_
#define ORVEN_LOGIC_FUNCTIONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "logic/program.h"

namespace orven {
namespace logic {

// What an argument accepts.
enum class Param : unsigned char {
  Text,     // a text
  Numeric,  // a number, or a text read as by VAL
  Value,    // a text or a number, kept as it is (compared by the usual rules)
};

struct FunctionInfo {
  const char* name;  // upper case
  Op op;
  Type result;
  int arity;
  Param params[3];
};

// The function called `name` in any letter case, or null.
const FunctionInfo* findFunction(std::string_view name);

// The names of every function, upper case.
std::vector<std::string> functionNames();

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_FUNCTIONS_H_
