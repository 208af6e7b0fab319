// The command line as a table of commands.  Each command is defined in a
// file of its own (its options, its help and what it does); main.cpp lists
// them, and runCommandLine does what every command shares: --help and
// --version, one-line usage errors, choosing the command named.
#ifndef QUILLARK_CLI_COMMANDS_COMMAND_LINE_H_
#define QUILLARK_CLI_COMMANDS_COMMAND_LINE_H_

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace quillark_cli {

// A defined command: its subcommand of the program (for its options and
// help) and what it does once its command line has been read.  The action
// owns the command's arguments.
struct Command {
  CLI::App* app = nullptr;
  std::function<int()> run;
};

// Adds one command to `program` and returns it.
using CommandDefinition = Command (*)(CLI::App& program);

// Reads the command line (argv[0] is the program) against the commands and
// runs the one named, returning its exit code.  --help and --version print
// to standard output and give 0; a usage error prints one line on standard
// error, naming the option and the help to read, and gives kUsage.
int runCommandLine(int argc, const char* const* argv,
                   const std::vector<CommandDefinition>& commands);

// The one line of a usage error met while reading `program`'s command line:
// "quillark: WHAT; try 'quillark COMMAND --help'".
std::string usageErrorLine(const CLI::App& program, const std::string& what);

// Reads args (without the program's name) into `program`, as runCommandLine
// does.  False with *error set to the line a usage error prints; also for
// --help, *error then empty.
bool parseCommandLine(CLI::App& program, const std::vector<std::string>& args,
                      std::string* error);

// Reads args (without the program's and the command's names) as
// parseCommandLine reads "quillark NAME args", into the options that
// addOptions gives the command `name`; then, when given, `complete`
// finishes what was read, its error text becoming the command's usage
// error line.  False with *error set as parseCommandLine sets it.
bool parseCommandArguments(const char* name, const std::function<void(CLI::App&)>& addOptions,
                           const std::vector<std::string>& args, std::string* error,
                           const std::function<bool(std::string*)>& complete = nullptr);

// The version lines of --version.
std::string versionText();

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_COMMAND_LINE_H_
