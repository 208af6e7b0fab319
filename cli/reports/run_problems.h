// The problems a run met, as its error database keeps them (the table
// runproblems: each distinct text once, with how often it came and the
// first record it came at), so that whoever reads the results later reads
// them first.  Databases made before the table existed have none.
#ifndef QUILLARK_CLI_REPORTS_RUN_PROBLEMS_H_
#define QUILLARK_CLI_REPORTS_RUN_PROBLEMS_H_

#include <string>
#include <vector>

namespace quillark_cli {

struct RunProblem {
  std::string text;
  long long occurrences = 0;
  long long firstRecord = -1;  // from 0; -1 when met outside the record loop
};

// The problems of the error database at `database`, in the order first met;
// none for a database without the table.  False with *error set when the
// database or the table cannot be read.
bool readRunProblems(const std::string& database, std::vector<RunProblem>* problems,
                     std::string* error);

// A problem as the command line prints it: "TEXT", then " (N times)" when
// it came more than once.
std::string problemLine(const RunProblem& problem);

// The data file and the metafile the run information of `database` names
// ("Data File", "Metafile"), empty when it cannot be read.
void runInputs(const std::string& database, std::string* dataFile, std::string* metafile);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_REPORTS_RUN_PROBLEMS_H_
