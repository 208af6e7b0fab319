// ProgressDisplay: the run's progress on standard error: a bar with records,
// errors and the time left on a terminal, a plain line per report otherwise.
#ifndef QUILLARK_CLI_PROGRESS_DISPLAY_H_
#define QUILLARK_CLI_PROGRESS_DISPLAY_H_

namespace quillark_cli {

struct ProgressDisplay {
  static void begin(bool enabled);
  // The run's progress callback.
  static void callback(int zero, int processed, int total, int errorRecords,
                       int errors, double secondsRemaining);
  static void end();
};

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_PROGRESS_DISPLAY_H_
