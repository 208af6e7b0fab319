// The commands of the command line, each defined in a file of its own
// (run_command.cpp, report_command.cpp, demo.cpp), and what `quillark run`
// and `quillark report` do, which the demo uses too.
#ifndef QUILLARK_CLI_COMMANDS_COMMANDS_H_
#define QUILLARK_CLI_COMMANDS_COMMANDS_H_

#include <string>

#include "cli/commands/arguments.h"
#include "cli/commands/command_line.h"
#include "cli/commands/host_report_command.h"
#include "cli/host/quillark_library.h"

namespace quillark_cli {

Command defineRunCommand(CLI::App& program);
Command defineReportCommand(CLI::App& program);
Command defineDemoCommand(CLI::App& program);

struct RunOutcome;

// One run as `quillark run` makes it, returning its exit code; *outcome
// (when given) receives what the run gave.  A run that would check nothing
// does not start (exit 5, nothing written).
int runCommand(quillark_host::QuillarkLibrary& lib, const RunArguments& a,
               RunOutcome* outcome = nullptr);

// The reports of an error database as `quillark report` writes them
// (`host`: the options of the HTML and JSON Lines reports), returning its
// exit code.
int reportCommand(quillark_host::QuillarkLibrary& lib, const std::string& database,
                  const ReportArguments& r,
                  const HostReportArguments& host = HostReportArguments());

// The exit codes, as the help of `quillark run` lists them.
const char* exitCodeHelp();

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_COMMANDS_H_
