// The run and report subcommands.
#include "cli/commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/exit_codes.h"
#include "cli/host_report_command.h"
#include "cli/progress_display.h"
#include "platform/platform.h"

using quillark_host::QuillarkLibrary;

namespace {

// The library of this process, for the interrupt handler.
QuillarkLibrary* g_library = nullptr;

// Takes no arguments, so it reaches the library through g_library and does nothing while that is
// null.
void haltOnInterrupt() {
  if (g_library != nullptr && g_library->HaltORVEN != nullptr)
    g_library->HaltORVEN();
}

void printMessages(const QuillarkLibrary& lib, const std::string& metafilePath = "") {
  for (const std::string& text : lib.messages())
    std::fprintf(stderr, "quillark: %s\n",
                 quillark_cli::explainedMessage(text, metafilePath).c_str());
}

// Loading comes first because Initialize_API can be called only once the library's functions are
// there. A failed initialization prints the library's own messages; a failed load has none to ask
// for.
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
  // The last record is an inclusive index counted from 0: a count of 100 gives 99.
  const int lastRecord = a.lastGiven ? a.lastRecord : countRecords(a.dataFileName) - 1;
  // These pointers refer to the strings in `a`, which must stay unchanged until RunORVEN returns.
  std::vector<const char*> tags;
  for (const std::string& tag : a.editSetTags) tags.push_back(tag.c_str());
  ProgressDisplay::begin(!a.quiet);
  // Set before the handler is installed, so that an interrupt during the run finds the library to
  // halt.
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
  // The status and messages are fetched before Uninitialize_API ends the library's session.
  int status = lib.GetORVENRunStatus();
  printMessages(lib, a.metafilePath);
  lib.Uninitialize_API();
  // From here on an interrupt no longer calls into the library, though the handler stays
  // installed.
  g_library = nullptr;
  // The order decides which outcome wins. A return of -2 comes before the status, a failed status
  // before other nonzero returns, and a halted run is reported as kHalted only when rc is 0.
  if (rc == -2) return kStoppedClean;
  if (status == QUILLARK_STATUS_FAILED) return kFailed;
  if (rc != 0) return kProblems;
  return status == QUILLARK_STATUS_HALTED ? kHalted : kDone;
}

// Calls the library without initializing it through startLibrary, unlike a run.
int reportCommand(QuillarkLibrary& lib, const std::string& database,
                  const ReportArguments& r) {
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "quillark: cannot load " QUILLARK_LIBRARY_FILE "\n");
    return kFailed;
  }
  // A host format goes to its own writer and skips WriteEditsReport, yet the library must still
  // have loaded above.
  if (!r.hostFormat.empty()) return hostReportCommand(database, r);
  int rc = lib.WriteEditsReport(database.c_str(), r.options());
  if (rc == 0) return kDone;
  // The library's code appears only in this message; the exit code is kReportsFailed whatever its
  // value.
  std::fprintf(stderr, "quillark: writing the reports failed (code %d)\n", rc);
  return kReportsFailed;
}

}  // namespace quillark_cli

