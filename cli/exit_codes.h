// Exit codes of the command line.
#ifndef QUILLARK_CLI_EXIT_CODES_H_
#define QUILLARK_CLI_EXIT_CODES_H_

namespace quillark_cli {

enum ExitCode {
  kDone = 0,           // the run went through without a problem
  kProblems = 1,       // the run went through, or was halted, with problems
  kHalted = 2,         // the run was halted (Ctrl-C)
  kStoppedClean = 3,   // the run stopped after a record without errors
  kFailed = 4,         // the run failed, or the library could not start
  kReportsFailed = 5,  // the reports could not be written
  kUsage = 64,         // the command line was not understood
};

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_EXIT_CODES_H_
