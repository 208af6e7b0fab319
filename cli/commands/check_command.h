// `quillark check METAFILE [--layout TAG] [--editset TAG ...] [--data FILE]
// [--format text|json] [--strict]`: every finding of the metafile check on
// standard output, as text with a closing count or as JSON lines.
#ifndef QUILLARK_CLI_COMMANDS_CHECK_COMMAND_H_
#define QUILLARK_CLI_COMMANDS_CHECK_COMMAND_H_

#include <string>
#include <vector>

#include "cli/commands/command_line.h"
#include "cli/commands/metafile_check.h"

namespace quillark_cli {

// Adds `quillark check` to the program.
Command defineCheckCommand(CLI::App& program);

// Parses the arguments after "check" as the command line does: the
// metafile, then --layout TAG, --editset TAG (repeatable), --data FILE,
// --format text|json, each also as --name=VALUE, and --strict.  False with
// *error set to the one line a usage error prints.
bool parseCheckArguments(const std::vector<std::string>& args, CheckRequest* out,
                         std::string* error);

// The line that says why the engine refused a metafile: the library's own
// message, then the engine's reason.
std::string metafileRefusedLine(const std::string& reason);

// `messages` as the command line prints them for a run on `metafilePath`:
// the library's "Could not initialize metafile." gains the engine's
// reason, which the library does not pass on; other messages are unchanged.
std::vector<std::string> explainedMessages(const std::vector<std::string>& messages,
                                           const std::string& metafilePath);

// Runs the check and prints it; the exit code is 0 without errors (with
// request.strict, without warnings either), 1 otherwise (as failed edits
// fail records), 5 when the engine, the metafile or the data file cannot be
// read or a set or layout named does not exist, 64 when --data leaves the
// layout open.  A message of a refused check goes to standard error.
int checkCommand(const CheckRequest& request);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_CHECK_COMMAND_H_
