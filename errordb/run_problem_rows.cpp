// The runproblems rows: what the run met, each distinct text once, written
// in the run's transaction just before its commit so that they agree with
// the rest of the file.
#include <string>

#include "layer/error_rows.h"
#include "layer/problem_ledger.h"
#include "layer/run_state.h"

namespace quillark {

void Run::storeRunProblems(const ProblemLedger& ledger) {
  if (!errorRows) return;
  int number = 0;
  for (const ProblemLedger::Entry& entry : ledger.entries()) {
    errorRows->runProblem(++number, RowText{entry.text.data(), static_cast<int>(entry.text.size())},
                          entry.occurrences, entry.firstRecord);
  }
}

}  // namespace quillark
