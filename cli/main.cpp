// quillark: the command-line host.  It loads the library by name, as any
// host does, and drives it through the exported functions only.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/demo.h"
#include "cli/exit_codes.h"
#include "cli/quillark_library.h"

using quillark_cli::kDone;
using quillark_cli::kUsage;
using quillark_cli::ReportArguments;
using quillark_cli::RunArguments;
using quillark_host::QuillarkLibrary;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(quillark_cli::usageText(), args.empty() ? stderr : stdout);
    return args.empty() ? kUsage : kDone;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  std::string error;
  QuillarkLibrary lib;
  if (command == "run") {
    RunArguments a;
    if (!quillark_cli::parseRunArguments(args, &a, &error)) {
      std::fprintf(stderr, "quillark: %s\n%s", error.c_str(), quillark_cli::usageText());
      return kUsage;
    }
    return quillark_cli::runCommand(lib, a);
  }
  if (command == "report") {
    std::string database;
    ReportArguments r;
    if (!quillark_cli::parseReportArguments(args, &database, &r, &error)) {
      std::fprintf(stderr, "quillark: %s\n%s", error.c_str(), quillark_cli::usageText());
      return kUsage;
    }
    return quillark_cli::reportCommand(lib, database, r);
  }
  if (command == "check") {
    quillark_cli::CheckRequest c;
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
      std::fputs(quillark_cli::checkUsageText(), stdout);
      return kDone;
    }
    if (!quillark_cli::parseCheckArguments(args, &c, &error)) {
      std::fprintf(stderr, "quillark: %s; try 'quillark check --help'\n", error.c_str());
      return kUsage;
    }
    return quillark_cli::checkCommand(c);
  }
  if (command == "demo") {
    quillark_cli::DemoArguments d;
    if (!quillark_cli::parseDemoArguments(args, &d, &error)) {
      std::fprintf(stderr, "quillark: %s\n%s", error.c_str(), quillark_cli::usageText());
      return kUsage;
    }
    return quillark_cli::demoCommand(lib, d);
  }
  std::fprintf(stderr, "quillark: unknown command %s\n%s", command.c_str(),
               quillark_cli::usageText());
  return kUsage;
}
