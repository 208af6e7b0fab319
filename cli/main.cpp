// quillark: the command-line host.  It loads the library by name, as any
// host does, and runs, halts and writes the library's reports through the
// exported functions only; it links none of the library's own parts
// (layer/, engine/, report/, api/).  Besides the exports it uses:
//   - the engine, loaded by name on its own (cli/host/engine_library.h),
//     through the engine's exports: `check`, `run`'s look at the metafile
//     and edit sets before it starts, and why the library could not load
//     the engine (which functions it lacks);
//   - database/, the library's SQLite module, to read error databases: the
//     HTML and JSON Lines reports, a run's totals and problems, why a
//     database could not be opened for a report; and to read and write
//     them in `run --jobs`, which merges the databases of its parts into
//     one (cli/commands/part_merge.h);
//   - the reference engine's sample tools (orven/samples), which make the
//     demo's metafile;
//   - platform/, for everything it asks of the operating system.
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
