// What a run would check, found through the engine before the run starts:
// a run whose edit sets cannot all be loaded would check nothing of what was
// asked, so it must not start (and must not replace the previous error
// database); a run whose sets load but some of whose edits cannot run goes
// on, and says which.
#ifndef QUILLARK_CLI_COMMANDS_RUN_PREFLIGHT_H_
#define QUILLARK_CLI_COMMANDS_RUN_PREFLIGHT_H_

#include <string>
#include <vector>

#include "cli/host/engine_library.h"
#include "cli/commands/metafile_check.h"

namespace quillark_cli {

struct RunPreflight {
  // Why the run must not start, one line each (without "quillark: "),
  // each distinct reason once; empty when it may start.
  std::vector<std::string> refusals;
  // The edits of the loaded sets that will not run (syntax errors, fields
  // the layout lacks), as `quillark check` finds them, in set order.
  std::vector<Finding> editsNotRun;
  // Edits the engine could not be asked about ("not checked"): said, since
  // nobody knows whether they run, but not counted among those that do not.
  std::vector<Finding> notChecked;
  // The number of distinct edits among editsNotRun (an edit in two sets
  // counts once, as the summary report lists it once).
  int editsNotRunCount = 0;
};

// Loads each of `editSetTags` against `layoutTag` from the metafile at
// `metafilePath` with `engine`, as a run loads them, and unloads them again;
// then, when every set loaded, finds the edits that will not run with the
// check of `quillark check`.  A metafile the engine refuses is the first
// refusal, no edit set at all the next.
RunPreflight preflightRun(const quillark_host::EngineLibrary& engine,
                          const std::string& metafilePath, const std::string& layoutTag,
                          const std::vector<std::string>& editSetTags);

// True for the kinds of finding that mean an edit does not run.
bool editDoesNotRun(const Finding& finding);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_RUN_PREFLIGHT_H_
