// quillark: the command-line host.  It loads the library by name, as any
// host does, and drives it through the exported functions only.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/demo.h"
#include "cli/progress_display.h"
#include "cli/quillark_library.h"
#include "platform/platform.h"

using quillark_cli::ReportArguments;
using quillark_cli::RunArguments;
using quillark_host::QuillarkLibrary;

namespace {

enum ExitCode {
  kDone = 0,
  kProblems = 1,
  kHalted = 2,
  kStoppedClean = 3,
  kFailed = 4,
  kReportsFailed = 5,
  kUsage = 64,
};

// The library of this process, for the interrupt handler.
QuillarkLibrary* g_library = nullptr;

void haltOnInterrupt() {
  if (g_library != nullptr && g_library->HaltORVEN != nullptr)
    g_library->HaltORVEN();
}

void printMessages(const QuillarkLibrary& lib) {
  for (const std::string& text : lib.messages())
    std::fprintf(stderr, "quillark: %s\n", text.c_str());
}

bool startLibrary(QuillarkLibrary& lib) {
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "quillark: cannot load " QUILLARK_LIBRARY_FILE "\n");
    return false;
  }
  if (lib.Initialize_API() != 0) {
    printMessages(lib);
    return false;
  }
  return true;
}

}  // namespace

namespace quillark_cli {

int runCommand(QuillarkLibrary& lib, const RunArguments& a) {
  if (!startLibrary(lib)) return kFailed;
  const int lastRecord = a.lastGiven ? a.lastRecord : countRecords(a.dataFileName) - 1;
  std::vector<const char*> tags;
  for (const std::string& tag : a.editSetTags) tags.push_back(tag.c_str());
  ProgressDisplay::begin(!a.quiet);
  g_library = &lib;
  quillark::platform::onInterrupt(haltOnInterrupt);
  int rc = lib.RunORVEN(
      a.configuration.c_str(), a.dataFileName.c_str(), a.metafilePath.c_str(),
      a.metafileName.c_str(), a.layoutTag.c_str(), tags.data(),
      static_cast<int>(tags.size()), a.identifierTags.data(),
      static_cast<int>(a.identifierTags.size()), a.sortedIdentifierTags.data(),
      static_cast<int>(a.sortedIdentifierTags.size()), a.runFlags,
      a.editOptions.data(), static_cast<int>(a.editOptions.size()),
      a.firstRecord, lastRecord, a.suppressErrorRecords ? 1 : 0,
      a.detailedErrorLimit, a.report.options(),
      a.quiet ? nullptr : ProgressDisplay::callback);
  ProgressDisplay::end();
  int status = lib.GetORVENRunStatus();
  printMessages(lib);
  lib.Uninitialize_API();
  g_library = nullptr;
  if (rc == -2) return kStoppedClean;
  if (status == QUILLARK_STATUS_FAILED) return kFailed;
  if (rc != 0) return kProblems;
  return status == QUILLARK_STATUS_HALTED ? kHalted : kDone;
}

int reportCommand(QuillarkLibrary& lib, const std::string& database,
                  const ReportArguments& r) {
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "quillark: cannot load " QUILLARK_LIBRARY_FILE "\n");
    return kFailed;
  }
  int rc = lib.WriteEditsReport(database.c_str(), r.options());
  if (rc == 0) return kDone;
  std::fprintf(stderr, "quillark: writing the reports failed (code %d)\n", rc);
  return kReportsFailed;
}

}  // namespace quillark_cli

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
