// The command line on any arguments: an input is the arguments after the
// program's name, one a line.  The commands run as `quillark` runs them,
// in a scratch folder holding the demo's metafile, data file and error
// database (personnel.meta, personnel.dat, errors.db), so that arguments
// naming them reach the work behind the parsing.  Whatever the arguments,
// the command line never crashes or leaks and ends with one of its exit
// codes.
//
// Some arguments are passed over, to keep the campaign's runs in the
// scratch folder, in this process and short: a path with a separator (it
// could name any file of the machine), a number of more than three digits
// (a demo of a hundred million records is slow, not wrong), and what starts
// other processes: `run --jobs` (its parts would be this program) and the
// `part` command that it starts.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands/check_command.h"
#include "cli/commands/command_line.h"
#include "cli/commands/commands.h"
#include "cli/commands/exit_codes.h"
#include "cli/commands/part_command.h"
#include "fuzz_support.h"
#include "platform/library_files.h"
#include "platform/platform.h"

namespace {

using namespace quillark_fuzz;

const std::vector<quillark_cli::CommandDefinition>& commands() {
  static const std::vector<quillark_cli::CommandDefinition> list = {
      quillark_cli::defineRunCommand,
      quillark_cli::defineReportCommand,
      quillark_cli::defineCheckCommand,
      quillark_cli::defineDemoCommand,
      quillark_cli::definePartCommand,
  };
  return list;
}

// Runs the command line in the scratch folder, and comes back: libFuzzer
// reads its corpus folders and writes what it finds relative to the folder
// it was started in.
int runQuillark(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"quillark"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::error_code ec;
  const std::filesystem::path started = std::filesystem::current_path(ec);
  if (!ec) std::filesystem::current_path(scratchFolder(), ec);
  if (ec) fail("entering the scratch folder " + scratchFolder(), ec.message());
  const int code = quillark_cli::runCommandLine(static_cast<int>(argv.size() - 1),
                                                argv.data(), commands());
  std::filesystem::current_path(started, ec);
  if (ec) fail("coming back from the scratch folder", ec.message());
  return code;
}

bool passedOver(std::string_view arg) {
  if (arg.find_first_of("/\\") != std::string_view::npos) return true;
  if (arg.substr(0, 6) == "--jobs") return true;
  if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-' &&
      arg.find_first_of("jJ") != std::string_view::npos)
    return true;
  if (arg.size() == 4 && (arg[0] | 0x20) == 'p' && (arg[1] | 0x20) == 'a' &&
      (arg[2] | 0x20) == 'r' && (arg[3] | 0x20) == 't')
    return true;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(arg[i]))) continue;
    std::size_t run = i;
    while (run < arg.size() && std::isalnum(static_cast<unsigned char>(arg[run]))) ++run;
    if (run - i > 3) return true;
    i = run;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Each command loads the library and the engine and releases them when
  // it ends; libFuzzer keeps the coverage counters of every module it met,
  // so the two are loaded here once more and stay for the whole process.
  for (const char* library : {quillark::platform::kQuillarkLibraryFile,
                              quillark::platform::kEngineLibraryFile})
    if (quillark::platform::loadModule(library) == nullptr)
      fail(std::string("loading ") + library + ": is it beside the target?", "");
  std::error_code ec;
  // The demo leaves its files and its error database in the folder; the
  // database is copied to where the seeds name it.
  const int demo = runQuillark({"demo", "--records", "30", "--error-rate", "0.5",
                                "--dir", ".", "--quiet"});
  std::filesystem::copy_file(scratchFolder() + "ORVEN Databases/errors.db",
                             scratchFolder() + "errors.db",
                             std::filesystem::copy_options::overwrite_existing, ec);
  if ((demo != quillark_cli::kPassed && demo != quillark_cli::kRecordsFailed) || ec)
    fail("the demo that lays out the scratch folder failed (exit " + std::to_string(demo) + ")",
         ec.message());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string_view rest = asText(data, size);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view arg = rest.substr(0, end);
    if (arg.find('\0') != std::string_view::npos || passedOver(arg)) return 0;
    args.emplace_back(arg);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const int code = runQuillark(args);
  std::fflush(stdout);
  const bool known = (code >= quillark_cli::kPassed && code <= quillark_cli::kReportsFailed) ||
                     code == quillark_cli::kUsage;
  if (!known) fail("an exit code the command line does not have: " + std::to_string(code),
                   asText(data, size));
  return 0;
}
