// Exit codes of the command line.  They say first whether the data passed,
// so that scripts can test `quillark run` as they test any checker; the
// codes above 1 say why a run did not give a whole answer.
#ifndef QUILLARK_CLI_COMMANDS_EXIT_CODES_H_
#define QUILLARK_CLI_COMMANDS_EXIT_CODES_H_

namespace quillark_cli {

enum ExitCode {
  kPassed = 0,         // every record passed (warnings do not fail a record)
  kRecordsFailed = 1,  // records failed edits
  kHalted = 2,         // halted (Ctrl-C, SIGTERM, SIGHUP) before the end
  kStoppedClean = 3,   // stopped after a record without errors, as asked
  kProblems = 4,       // the run went through with problems (see the messages)
  kFailed = 5,         // the run failed, or the library could not start
  kReportsFailed = 6,  // the reports could not be written
  kUsage = 64,         // the command line was not understood
};

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_EXIT_CODES_H_
