#include "cli/commands/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli/commands/exit_codes.h"
#include "cli/host/quillark_library.h"
#include "platform/library_files.h"

namespace quillark_cli {

namespace {

// The command whose options were being read when `program` stopped, or
// null before a command was named.
const CLI::App* commandOf(const CLI::App& program) {
  std::vector<CLI::App*> chosen = program.get_subcommands();
  return chosen.empty() ? nullptr : chosen.front();
}

}  // namespace

std::string usageErrorLine(const CLI::App& program, const std::string& what) {
  const CLI::App* command = commandOf(program);
  std::string help = "quillark " + (command ? command->get_name() + " " : std::string()) + "--help";
  std::string line = "quillark: " + what + "; try '" + help + "'";
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

bool parseCommandLine(CLI::App& program, const std::vector<std::string>& args,
                      std::string* error) {
  std::vector<const char*> argv = {"quillark"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    program.parse(static_cast<int>(argv.size()), argv.data());
    return true;
  } catch (const CLI::CallForHelp&) {
    error->clear();
  } catch (const CLI::ParseError& e) {
    *error = usageErrorLine(program, e.what());
  }
  return false;
}

bool parseCommandArguments(const char* name, const std::function<void(CLI::App&)>& addOptions,
                           const std::vector<std::string>& args, std::string* error,
                           const std::function<bool(std::string*)>& complete) {
  CLI::App program("", "quillark");
  program.allow_windows_style_options(false);
  addOptions(*program.add_subcommand(name, ""));
  std::vector<std::string> all = {name};
  all.insert(all.end(), args.begin(), args.end());
  if (!parseCommandLine(program, all, error)) return false;
  if (!complete || complete(error)) return true;
  *error = usageErrorLine(program, *error);
  return false;
}

std::string versionText() {
  std::string text = "quillark " QUILLARK_CLI_VERSION "\n";
  quillark_host::QuillarkLibrary lib;
  if (lib.loaded() && lib.GetLibraryVersion != nullptr)
    text += std::string("library ") + quillark::platform::kQuillarkLibraryFile + " " + lib.GetLibraryVersion() + "\n";
  else
    text += std::string("library ") + quillark::platform::kQuillarkLibraryFile + " not found\n";
  return text;
}

int runCommandLine(int argc, const char* const* argv,
                   const std::vector<CommandDefinition>& commands) {
  CLI::App program("Checks fixed-length records against the edits of a metafile.",
                   "quillark");
  // The same options on every system: a path such as /data/x.db is a value
  // on Windows too (commands inherit this when added below).
  program.allow_windows_style_options(false);
  program.add_flag("--version", "print the version of quillark and its library");
  program.require_subcommand(0, 1);
  program.footer("'quillark COMMAND --help' describes each command.");
  std::vector<Command> table;
  for (CommandDefinition define : commands) table.push_back(define(program));

  std::string error;
  const bool understood =
      parseCommandLine(program, std::vector<std::string>(argv + 1, argv + argc), &error);
  const CLI::App* command = commandOf(program);
  if (understood && command == nullptr && program.count("--version") == 0)
    error = usageErrorLine(program, "a command is needed");
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kUsage;
  }
  if (!understood) {  // help was asked for: the command's, when one was named
    std::fputs(program.help().c_str(), stdout);
    return kPassed;
  }
  if (command == nullptr) {
    std::fputs(versionText().c_str(), stdout);
    return kPassed;
  }
  for (const Command& c : table)
    if (c.app == command) return c.run();
  return kUsage;
}

}  // namespace quillark_cli
