// The result of `quillark run`: what it says at the end (records checked,
// records with errors, errors and warnings, where the reports, the error
// database and the log are) and the exit code.
#ifndef QUILLARK_CLI_COMMANDS_RUN_RESULT_H_
#define QUILLARK_CLI_COMMANDS_RUN_RESULT_H_

#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands/report_output.h"
#include "cli/terminal/progress_display.h"

namespace quillark_cli {

struct RunOutcome {
  int result = 0;         // RunORVEN's
  int status = 0;         // GetORVENRunStatus after the run
  int reportCode = 0;     // WriteEditsReport's, 0 when none were written
  int processed = 0, total = 0, errorRecords = 0, errors = 0;
  int warnings = -1;      // -1: not known (the run stored no run information)
  int editsNotRun = 0;    // edits of the run's sets that could not run
};

// Fills the counts of *outcome from the run information of the error
// database, when it has one (a run that failed or stopped after a clean
// record has none); false otherwise, *outcome unchanged.
bool readRunTotals(const std::string& database, RunOutcome* outcome);

// The exit code: a failed run, then unwritten reports, then an incomplete
// run (stopped, halted), then problems (edits that did not run among them),
// then whether records failed.
int runExitCode(const RunOutcome& outcome);

// The result's lines, "Result: ..." first; the error database and the run
// log named by the paths the run used (`runLog` empty: the run opened no
// log, and the result names none).
std::vector<std::string> resultLines(const RunOutcome& outcome,
                                     const std::vector<ResultLine>& files,
                                     const std::string& database, const std::string& runLog);

// The run log and error database of a run in the current directory, the
// default run folder.
std::string errorDatabasePath();
std::string runLogPath();

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_RUN_RESULT_H_
