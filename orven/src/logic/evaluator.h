// Runs a compiled program against one record.
#ifndef ORVEN_LOGIC_EVALUATOR_H_
#define ORVEN_LOGIC_EVALUATOR_H_

#include <string_view>

#include "logic/edit_logic.h"
#include "logic/program.h"

namespace orven {
namespace logic {

// The value of program for the record whose field i is fields[i].  Never
// allocates, throws or recurses: the stack is a fixed local array that the
// compiler has checked the program fits.  An empty program is true (an edit
// that never compiled reports no failure).
bool run(const Program& program, const std::string_view* fields,
         const EvalOptions& options);

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_EVALUATOR_H_
