// RunProblem: one runproblems row, a distinct text the run met and how
// often (docs/error-database.md).
#ifndef QUILLARK_ERRORDB_RUN_PROBLEM_H_
#define QUILLARK_ERRORDB_RUN_PROBLEM_H_

#include <string>

namespace quillark {

struct RunProblem {
  std::string text;
  long long occurrences = 0;
  long long firstRecord = -1;  // zero-based; -1 when met outside the records
};

}  // namespace quillark

#endif  // QUILLARK_ERRORDB_RUN_PROBLEM_H_
