// `quillark run`: one run of the library over a data file.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/progress_display.h"
#include "cli/record_count.h"
#include "cli/run_folder.h"
#include "cli/run_result.h"
#include "cli/stdout_aside.h"
#include "platform/console.h"

using quillark_host::QuillarkLibrary;

namespace quillark_cli {

namespace {

// The halt of the library in use, for the stop request handler.
decltype(&::HaltORVEN) g_halt = nullptr;

void haltOnStopRequest() {
  if (g_halt != nullptr) g_halt();
}

bool startLibrary(QuillarkLibrary& lib) {
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "quillark: cannot load %s\n", quillark::platform::kQuillarkLibraryFile);
    return false;
  }
  if (lib.Initialize_API() != 0) {
    printMessages(withEngineReason(lib.messages(), lib));
    // The library's state lives on without an engine until released.
    lib.Uninitialize_API();
    return false;
  }
  return true;
}

// Chooses the run folder; false (the library's message printed) when it
// cannot be.
bool chooseRunFolder(QuillarkLibrary& lib, const RunFolderFiles& files, const RunArguments& a) {
  if (files.folder.empty()) {
    std::fprintf(stderr, "quillark: cannot find the current directory for the run folder %s: %s\n",
                 a.runFolder.empty() ? "." : a.runFolder.c_str(), std::strerror(errno));
    return false;
  }
  if (lib.SetRunFolder(files.folder.c_str()) == 0) return true;
  printMessages(lib.messages());
  return false;
}

// The run itself, with standard output set aside and the progress shown;
// what the library printed goes to `console`.
void runLibrary(QuillarkLibrary& lib, const RunArguments& a, int lastRecord,
                std::FILE* console, RunOutcome* o) {
  std::vector<const char*> tags;
  for (const std::string& tag : a.editSetTags) tags.push_back(tag.c_str());
  // The reports are written afterwards, by WriteEditsReport, which says
  // whether they could be; the run is handed only what steers it.
  ReportOptions during = a.report.options();
  during.reportFileName = during.summaryFileName = during.title = during.subtitle = nullptr;
  during.reportFormat = QUILLARK_REPORT_TEXT;
  during.reportSelection = QUILLARK_SELECT_NONE;
  ProgressDisplay progress = ProgressDisplay::forStandardError(a.quiet);
  StdoutAside aside;
  g_halt = lib.HaltORVEN;
  quillark::platform::onStopRequest(haltOnStopRequest);
  o->result = lib.RunORVEN(
      a.configuration.c_str(), a.dataFileName.c_str(), a.metafilePath.c_str(),
      a.metafileName.c_str(), a.layoutTag.c_str(), tags.data(),
      static_cast<int>(tags.size()), a.identifierTags.data(),
      static_cast<int>(a.identifierTags.size()), a.sortedIdentifierTags.data(),
      static_cast<int>(a.sortedIdentifierTags.size()), a.runFlags,
      a.editOptions.data(), static_cast<int>(a.editOptions.size()),
      a.firstRecord, lastRecord, a.suppressErrorRecords ? 1 : 0,
      a.detailedErrorLimit, during, ProgressDisplay::callback);
  o->status = lib.GetORVENRunStatus();
  progress.clear();
  aside.restore(console);
  const ProgressCounts& last = progress.last();
  o->processed = last.processed;
  o->total = last.total;
  o->errorRecords = last.errorRecords;
  o->errors = last.errors;
}

}  // namespace

const char* exitCodeHelp() {
  return "Exit status: 0 every record passed (warnings do not fail a record);\n"
         "1 records failed edits; 2 halted (Ctrl-C, SIGTERM, SIGHUP); 3 stopped\n"
         "after a record without errors (--stop-on-clean); 4 the run met problems;\n"
         "5 the run failed or the library could not start; 6 the reports could\n"
         "not be written; 64 the command line was not understood.";
}

int runCommand(QuillarkLibrary& lib, const RunArguments& given) {
  RunArguments a = given;
  const bool fromStandardInput = a.dataFileName == "-";
  int lastRecord = a.lastRecord;
  if (!a.lastGiven && !fromStandardInput) {
    int count = countRecords(a.dataFileName);
    if (count < 0) {
      std::fprintf(stderr, "quillark: cannot read the data file %s: %s\n",
                   a.dataFileName.c_str(), std::strerror(errno));
      return kFailed;
    }
    lastRecord = count - 1;
  }
  const RunFolderFiles runFiles = runFolderFiles(a.runFolder);
  if (!startLibrary(lib)) return kFailed;
  if (!chooseRunFolder(lib, runFiles, a)) {
    lib.Uninitialize_API();
    return kFailed;
  }
  // Standard input cannot be read twice (the record count, then the run):
  // its records wait in a file beside the error database.
  SpooledInput spool;
  if (fromStandardInput) {
    std::string error;
    if (!spool.fill(stdin, runFiles.databaseFolder, &error)) {
      std::fprintf(stderr, "quillark: %s\n", error.c_str());
      lib.Uninitialize_API();
      return kFailed;
    }
    a.dataFileName = spool.path();
    if (!a.lastGiven) lastRecord = countRecords(a.dataFileName) - 1;
  }
  // With a report on standard output, everything else goes to standard
  // error.
  std::FILE* console = reportsToStandardOutput(a.report) ? stderr : stdout;
  RunOutcome o;
  runLibrary(lib, a, lastRecord, console, &o);
  const std::vector<std::string> messages = lib.messages();
  printMessages(withFileReasons(explainedMessages(messages, a.metafilePath), runFiles));
  const std::string& database = runFiles.database;
  std::vector<ResultLine> files;
  if (o.status == QUILLARK_STATUS_FINISHED || o.status == QUILLARK_STATUS_HALTED) {
    readRunTotals(database, &o);
    o.reportCode = writeReports(lib, database, a.report, &files);
  }
  lib.Uninitialize_API();
  for (const std::string& line :
       resultLines(o, files, database, runLogOpened(messages) ? runFiles.runLog : std::string()))
    std::fprintf(console, "%s\n", line.c_str());
  std::fflush(console);
  return runExitCode(o);
}

Command defineRunCommand(CLI::App& program) {
  auto args = std::make_shared<RunArguments>();
  CLI::App* app = program.add_subcommand(
      "run", "Runs edit sets of a metafile over every record of a data file, stores each\n"
             "failure in the error database and writes the reports.");
  addRunOptions(*app, args.get());
  app->footer(exitCodeHelp());
  return {app, [args, app]() {
            std::string error;
            if (!completeRunArguments(args.get(), &error)) {
              std::fprintf(stderr, "%s\n", usageErrorLine(*app->get_parent(), error).c_str());
              return static_cast<int>(kUsage);
            }
            QuillarkLibrary lib;
            return runCommand(lib, *args);
          }};
}

}  // namespace quillark_cli
