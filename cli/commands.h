// The subcommands of the command line, each returning the process's exit
// code (usageText lists them).
#ifndef QUILLARK_CLI_COMMANDS_H_
#define QUILLARK_CLI_COMMANDS_H_

#include <string>

#include "cli/arguments.h"
#include "cli/quillark_library.h"

namespace quillark_cli {

int runCommand(quillark_host::QuillarkLibrary& lib, const RunArguments& a);
int reportCommand(quillark_host::QuillarkLibrary& lib,
                  const std::string& database, const ReportArguments& r);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_H_
