// quillark: the command-line host.  It loads the library by name, as any
// host does, and drives it through the exported functions only.
#include "cli/commands/check_command.h"
#include "cli/commands/command_line.h"
#include "cli/commands/commands.h"
#include "cli/commands/part_command.h"

int main(int argc, char** argv) {
  // The commands, in the order the help lists them.
  const std::vector<quillark_cli::CommandDefinition> commands = {
      quillark_cli::defineRunCommand,
      quillark_cli::defineReportCommand,
      quillark_cli::defineCheckCommand,
      quillark_cli::defineDemoCommand,
      quillark_cli::definePartCommand,
  };
  return quillark_cli::runCommandLine(argc, argv, commands);
}
