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
#include "cli/host/quillark_library.h"
#include "cli/commands/run_result.h"

namespace quillark_cli {

// The files of at least this many records run in parts by default.
constexpr long long kParallelRecords = 100000;

// The files of at least this many records a job are cut into two ranges a
// job (twoWaveShares).
constexpr long long kTwoWaveRecords = 1 << 19;

// Makes the run of `a` in parts when it asks for more than one job (or
// leaves the number to the command line and the file is large), setting
// *exitCode and, unless null, *outcome; `editsNotRun` is what the checks
// before the run found.  False when the run is to be made as one job: one job asked
// for, a small file, a file that cannot be cut, or an option whose meaning
// follows the records one after another (said on standard error when more
// jobs were asked for).
bool runInParts(quillark_host::QuillarkLibrary& lib, const RunArguments& a, int editsNotRun,
                int* exitCode, RunOutcome* outcome);

// True when runInParts would cut the run of `a` into parts, found out from
// a few bytes around the cuts and saying nothing.  Such a run leaves the
// check of its lines' lengths to the parts, which read their bytes anyway:
// runInParts then warns of the first line of another length, as a run of
// one job does before it starts.
bool willRunInParts(const RunArguments& a);

// The options of `quillark run` that give a part the run of `a` (the
// run's own options, without the data file, the reports or the jobs).
std::vector<std::string> partRunArguments(const RunArguments& a);

// The whole run's messages from those of its parts: the set-up's, which
// every part repeats, once; then each part's own.
std::vector<std::string> mergedMessages(const std::vector<std::vector<std::string>>& parts);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_PARALLEL_RUN_H_
