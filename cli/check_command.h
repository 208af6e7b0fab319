// `quillark check METAFILE [--layout TAG] [--editset TAG ...]`: every
// finding of the metafile check on standard output, one line each.
#ifndef QUILLARK_CLI_CHECK_COMMAND_H_
#define QUILLARK_CLI_CHECK_COMMAND_H_

#include <string>
#include <vector>

#include "cli/metafile_check.h"

namespace quillark_cli {

// Parses the arguments after "check": the metafile, then --layout TAG and
// --editset TAG (repeatable), each also as --name=TAG.  False with *error
// naming the option for anything else, a missing value or no metafile.
bool parseCheckArguments(const std::vector<std::string>& args, CheckRequest* out,
                         std::string* error);

// Text of `quillark check --help`.
const char* checkUsageText();

// The line that says why the engine refused a metafile: the library's own
// message, then the engine's reason.
std::string metafileRefusedLine(const std::string& reason);

// `message` as the command line prints it for a run on `metafilePath`: the
// library's "Could not initialize metafile." gains the engine's reason,
// which the library does not pass on; any other message is unchanged.
std::string explainedMessage(const std::string& message, const std::string& metafilePath);

// Runs the check and prints it; the exit code is 0 when every finding is
// information, 1 when there are others, 4 when the engine or the metafile
// cannot be opened.
int checkCommand(const CheckRequest& request);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_CHECK_COMMAND_H_
