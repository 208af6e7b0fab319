// `quillark run`: one run of the library over a data file.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/commands/check_command.h"
#include "cli/commands/commands.h"
#include "cli/commands/exit_codes.h"
#include "cli/commands/input_guard.h"
#include "cli/commands/parallel_run.h"
#include "cli/commands/record_count.h"
#include "cli/commands/record_range.h"
#include "cli/commands/run_folder.h"
#include "cli/commands/run_preflight.h"
#include "cli/commands/run_result.h"
#include "cli/host/engine_library.h"
#include "cli/reports/run_problems.h"
#include "cli/terminal/messages.h"
#include "cli/terminal/progress_display.h"
#include "cli/terminal/stdout_aside.h"
#include "platform/console.h"
#include "platform/platform.h"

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
bool chooseRunFolder(QuillarkLibrary& lib, const RunFolderFiles& files) {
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
  const ReportOptions during = a.report.duringRunOptions();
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

// How often each problem of the run came, as its database counts them: the
// message list keeps a text only so many times.  None when the run left no
// database of its own or it cannot be read (the list's counts then stand).
ExactCounts storedCounts(const RunOutcome& o, const std::string& database) {
  ExactCounts counts;
  if (o.status != QUILLARK_STATUS_FINISHED && o.status != QUILLARK_STATUS_HALTED) return counts;
  std::vector<RunProblem> problems;
  std::string error;
  if (!readRunProblems(database, &problems, &error)) return counts;
  for (const RunProblem& problem : problems) counts[problem.text] = problem.occurrences;
  return counts;
}

}  // namespace

const char* exitCodeHelp() {
  return "Exit status: 0 every record passed (warnings do not fail a record);\n"
         "1 records failed edits; 2 halted (Ctrl-C, SIGTERM, SIGHUP); 3 stopped\n"
         "after a record without errors (--stop-on-clean); 4 the run met problems\n"
         "or some edits did not run (each named on standard error); 5 the run\n"
         "failed, the library could not start, or the run did not start because\n"
         "it would check nothing (no --editset, an edit set or layout that does\n"
         "not load, a range without records): then nothing is written, neither\n"
         "the log nor the error database nor a report; 6 the reports could not\n"
         "be written; 64 the command line was not understood (also a report\n"
         "named as the data file, the metafile, the run log or the error database).";
}

// The data file's lines counted and their lengths checked; false, the
// reason printed, when it cannot be read.
static bool measureFile(const RunArguments& a, DataFileShape* shape) {
  if (measureDataFile(a.dataFileName, shape)) return true;
  std::fprintf(stderr, "quillark: cannot read the data file %s: %s\n", a.dataFileName.c_str(),
               std::strerror(errno));
  return false;
}

// The range of `a` within a file of `records` lines; false, the reason
// printed, when it is refused.
static bool rangeOf(const RunArguments& a, int records, RecordRange* range) {
  *range = recordRange(a.firstRecord, a.lastRecord, a.lastGiven, records, a.dataFileName);
  if (range->refusal.empty()) return true;
  std::fprintf(stderr, "quillark: %s\n", range->refusal.c_str());
  return false;
}

// Everything that decides whether the run may start, before anything is
// written: the data file and its range, the reports' names, the edit sets.
// Returns -1 when the run may go on (*lastRecord and *preflight then set),
// otherwise the exit code, the reason printed.  A run that goes in parts
// (`inParts`) leaves the count of the file's lines and the check of their
// lengths to its parts, which read every byte anyway: the cut has found
// lines, so its range cannot be refused, and *lastRecord is left alone.
static int readyToRun(const RunArguments& a, const RunFolderFiles& runFiles, bool inParts,
                      int* lastRecord, RunPreflight* preflight) {
  DataFileShape shape;
  // A cut file has lines: its range passes the checks of a file of one.
  if (inParts) shape.records = 1;
  else if (!measureFile(a, &shape)) return kFailed;
  const std::string overwritten = outputOverInput(
      reportFiles(a.report), {{"the data file", a.dataFileName},
                              {"the metafile", a.metafilePath},
                              {"the run log", runFiles.runLog},
                              {"the error database", runFiles.database}});
  if (!overwritten.empty()) {
    std::fprintf(stderr, "quillark: %s; try 'quillark run --help'\n", overwritten.c_str());
    return kUsage;
  }
  RecordRange range;
  if (!rangeOf(a, shape.records, &range)) return kFailed;
  {
    quillark_host::EngineLibrary engine;
    *preflight = preflightRun(engine, a.metafilePath, a.layoutTag, a.editSetTags);
  }
  for (const std::string& refusal : preflight->refusals)
    std::fprintf(stderr, "quillark: %s\n", refusal.c_str());
  if (!preflight->refusals.empty()) return kFailed;
  if (!range.note.empty()) std::fprintf(stderr, "quillark: %s\n", range.note.c_str());
  if (shape.otherLine > 0)
    std::fprintf(stderr, "quillark: %s\n",
                 otherLengthWarning(shape.otherLine, a.dataFileName, shape.otherLength,
                                    shape.firstLength)
                     .c_str());
  for (const Finding& finding : preflight->editsNotRun)
    std::fprintf(stderr, "quillark: %s\n", finding.line().c_str());
  for (const Finding& finding : preflight->notChecked)
    std::fprintf(stderr, "quillark: %s\n", finding.line().c_str());
  if (!inParts) *lastRecord = range.last;
  return -1;
}

// A run that was to go in parts and runs as one job after all: its range,
// from its own count of the file's lines.  The parts have warned of a line
// of another length.  -1 when it may go on, otherwise the exit code.
static int measureAfterParts(const RunArguments& a, int* lastRecord) {
  DataFileShape shape;
  RecordRange range;
  if (!measureFile(a, &shape) || !rangeOf(a, shape.records, &range)) return kFailed;
  *lastRecord = range.last;
  return -1;
}

int runCommand(QuillarkLibrary& lib, const RunArguments& given, RunOutcome* outcome) {
  RunArguments a = given;
  const RunFolderFiles runFiles = runFolderFiles(a.runFolder);
  const std::string named = a.runFolder.empty() ? "." : a.runFolder;
  if (runFiles.folder.empty()) {
    std::fprintf(stderr, "quillark: cannot find the current directory for the run folder %s: %s\n",
                 named.c_str(), std::strerror(errno));
    return kFailed;
  }
  if (!quillark::platform::isDirectory(runFiles.folder)) {
    std::fprintf(stderr, "quillark: the run folder %s is not an existing folder\n",
                 runFiles.folder.c_str());
    return kFailed;
  }
  // Standard input cannot be read twice (the checks, then the run): its
  // records wait in a file beside the error database, removed at the end.
  SpooledInput spool;
  const bool fromStandardInput = a.dataFileName == "-";
  if (fromStandardInput) {
    std::string error;
    if (!spool.fill(stdin, runFiles.databaseFolder, &error)) {
      std::fprintf(stderr, "quillark: %s\n", error.c_str());
      return kFailed;
    }
    a.dataFileName = spool.path();
  }
  int lastRecord = -1;
  RunPreflight preflight;
  const RunCut cut = fromStandardInput ? RunCut() : cutRun(a);
  const bool parts = cut.kind == RunCut::kParts;
  const int refused = readyToRun(a, runFiles, parts, &lastRecord, &preflight);
  if (refused >= 0) return refused;
  int inParts = 0;
  if (fromStandardInput) {
    // The records came as one stream: one job reads them.
    if (a.jobs > 1) std::fprintf(stderr, "quillark: --data - runs as one job\n");
  } else if (runInParts(lib, a, cut, preflight.editsNotRunCount, &inParts, outcome)) {
    return inParts;
  }
  if (parts) {
    const int measured = measureAfterParts(a, &lastRecord);
    if (measured >= 0) return measured;
  }
  if (!startLibrary(lib)) return kFailed;
  if (!chooseRunFolder(lib, runFiles)) {
    lib.Uninitialize_API();
    return kFailed;
  }
  // With a report on standard output, everything else goes to standard
  // error.
  std::FILE* console = reportsToStandardOutput(a.report) ? stderr : stdout;
  RunOutcome o;
  o.editsNotRun = preflight.editsNotRunCount;
  runLibrary(lib, a, lastRecord, console, &o);
  const std::vector<std::string> messages = lib.messages();
  const std::string& database = runFiles.database;
  printMessages(withFileReasons(explainedMessages(messages, a.metafilePath), runFiles),
                storedCounts(o, database));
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
  if (outcome != nullptr) *outcome = o;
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
