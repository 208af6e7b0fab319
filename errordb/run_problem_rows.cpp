// The runproblems rows: what the run met, each distinct text once, written
// in the run's transaction just before its commit so that they agree with
// the rest of the file.
#include "errordb/error_rows.h"
#include "errordb/error_store.h"

namespace quillark {

void ErrorStore::storeRunProblems(const std::vector<RunProblem>& problems) {
  if (!rows_) return;
  int number = 0;
  for (const RunProblem& problem : problems)
    rows_->runProblem(++number, RowText{problem.text.data(), static_cast<int>(problem.text.size())},
                      problem.occurrences, problem.firstRecord);
}

}  // namespace quillark
