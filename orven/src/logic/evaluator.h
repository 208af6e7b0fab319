// Runs a compiled program against one record.
#ifndef ORVEN_LOGIC_EVALUATOR_H_
#define ORVEN_LOGIC_EVALUATOR_H_

#include <string_view>

#include "logic/edit_logic.h"
#include "logic/program.h"
#include "logic/record_facts.h"

namespace orven {
namespace logic {

// The value of program for the record whose field i is fields[i].  What it
// learns about a field (its number, blankness, date-ness) it takes from and
// leaves in *facts, shared with the other edits of the record; facts may be
// null, and every fact is then worked out afresh.  Never allocates, throws
// or recurses: the stack is a fixed local array that the compiler has
// checked the program fits.  An empty program is true (an edit that never
// compiled reports no failure).
bool run(const Program& program, const std::string_view* fields, RecordFacts* facts,
         const EvalOptions& options);

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_EVALUATOR_H_
