// `quillark run --jobs N`: one run made by N processes at once.  The data
// file is cut into contiguous ranges of whole records (N, or 2N for a large
// file: see twoWaveShares); each range runs as a part (`quillark part`) in
// a folder of its own, N of them at a time, in file order; the parts'
// error databases are merged into the one a run of the whole file would
// have made, and the reports are written once, from it.
#ifndef QUILLARK_CLI_COMMANDS_PARALLEL_RUN_H_
#define QUILLARK_CLI_COMMANDS_PARALLEL_RUN_H_

#include <string>
#include <vector>

#include "cli/commands/arguments.h"
#include "cli/commands/data_split.h"
#include "cli/host/quillark_library.h"
#include "cli/commands/run_result.h"

namespace quillark_cli {

// The files of at least this many records run in parts by default.
constexpr long long kParallelRecords = 100000;

// The files of at least this many records a job are cut into two ranges a
// job (twoWaveShares).
constexpr long long kTwoWaveRecords = 1 << 19;

// How the run of `a` is to be made, found out once, before the checks
// that precede a run, from the first line and a few bytes around each cut.
struct RunCut {
  // kOneJob: one job asked for, a small file, a file that cannot be cut,
  // an option whose meaning follows the records one after another
  // (`sequential` names it), or a file that cannot be read with the jobs
  // left to the command line (the run of one job then says so);
  // kUnreadable: more jobs asked for and the file cannot be read (`error`).
  enum Kind { kParts, kOneJob, kUnreadable };
  Kind kind = kOneJob;
  DataShape shape;
  std::vector<DataRange> ranges;
  int jobs = 1;  // the parts that run at once
  std::string sequential, error;
};

// The cut of the run of `a` (QUILLARK_TEST_TWO_WAVES set cuts every file as
// a large one, for the tests).  It says nothing.  A run cut into parts
// leaves the check of its lines' lengths to the parts, which read their
// bytes anyway: runInParts then warns of the first line of another length,
// as a run of one job does before it starts.
RunCut cutRun(const RunArguments& a);

// Makes the run of `a` in parts as `cut` says, setting *exitCode and,
// unless null, *outcome; `editsNotRun` is what the checks before the run
// found.  False when the run is to be made as one job (the option that
// makes it one job said on standard error when more jobs were asked for),
// or when the parts found lines longer than the first.
bool runInParts(quillark_host::QuillarkLibrary& lib, const RunArguments& a, const RunCut& cut,
                int editsNotRun, int* exitCode, RunOutcome* outcome);

// The options of `quillark run` that give a part the run of `a` (the
// run's own options, without the data file, the reports or the jobs).
std::vector<std::string> partRunArguments(const RunArguments& a);

// The whole run's messages from those of its parts: the set-up's, which
// every part repeats, once; then each part's own.
std::vector<std::string> mergedMessages(const std::vector<std::vector<std::string>>& parts);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_PARALLEL_RUN_H_
