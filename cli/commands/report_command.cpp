// `quillark report`: the reports of an error database, again.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "cli/commands/commands.h"
#include "cli/commands/exit_codes.h"
#include "cli/commands/host_report_command.h"
#include "cli/commands/report_output.h"
#include "cli/commands/run_result.h"
#include "cli/reports/run_problems.h"

using quillark_host::QuillarkLibrary;

namespace quillark_cli {

namespace {

// The files `quillark report` would write for `r`.
std::vector<NamedFile> outputsOf(const ReportArguments& r) {
  if (r.hostFormat.empty()) return reportFiles(r);
  const bool html = r.hostFormat == "html";
  if (r.haveReport)
    return isStandardOutput(r.reportFileName) ? std::vector<NamedFile>()
                                              : std::vector<NamedFile>{{"--report", r.reportFileName}};
  return {{html ? "the HTML report" : "the JSON Lines report",
           html ? "default_report.html" : "default_report.jsonl"}};
}

bool toStandardOutput(const ReportArguments& r) {
  return r.hostFormat.empty() ? reportsToStandardOutput(r)
                              : r.haveReport && isStandardOutput(r.reportFileName);
}

}  // namespace

int reportCommand(QuillarkLibrary& lib, const std::string& database, const ReportArguments& r,
                  const HostReportArguments& host) {
  const std::string misuse = hostOptionMisuse(r, host);
  if (!misuse.empty()) {
    std::fprintf(stderr, "quillark: %s; try 'quillark report --help'\n", misuse.c_str());
    return kUsage;
  }
  std::vector<NamedFile> inputs = {{"the error database", database},
                                   {"the run log", runLogPath()},
                                   {"the error database", errorDatabasePath()}};
  std::string dataFile, metafile;
  runInputs(database, &dataFile, &metafile);
  if (!dataFile.empty()) inputs.push_back({"the data file", dataFile});
  if (!metafile.empty()) inputs.push_back({"the metafile", metafile});
  const std::string overwritten = outputOverInput(outputsOf(r), inputs);
  if (!overwritten.empty()) {
    std::fprintf(stderr, "quillark: %s; try 'quillark report --help'\n", overwritten.c_str());
    return kUsage;
  }
  // The run's problems come before anything else: a report of a run that
  // went wrong must not pass for the report of a clean one.
  std::FILE* console = toStandardOutput(r) ? stderr : stdout;
  std::vector<RunProblem> problems;
  std::string error;
  if (readRunProblems(database, &problems, &error))
    for (const RunProblem& problem : problems)
      std::fprintf(console, "Run problem: %s\n", problemLine(problem).c_str());
  std::fflush(console);
  if (!r.hostFormat.empty()) return hostReportCommand(database, r, host);
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "quillark: cannot load %s\n", quillark::platform::kQuillarkLibraryFile);
    return kFailed;
  }
  std::vector<ResultLine> files;
  int code = writeReports(lib, database, r, &files);
  for (const ResultLine& f : files) std::fprintf(console, "%s: %s\n", f.first.c_str(), f.second.c_str());
  std::fflush(console);
  return code == 0 ? kPassed : kReportsFailed;
}

Command defineReportCommand(CLI::App& program) {
  struct Arguments {
    std::string database;
    ReportArguments report;
    HostReportArguments host;
  };
  auto args = std::make_shared<Arguments>();
  CLI::App* app = program.add_subcommand(
      "report", "Writes the reports of an error database again, for instance the one a run\n"
                "left in 'ORVEN Databases/errors.db' of its run folder.");
  app->add_option("database", args->database, "the error database")->required()->option_text("DATABASE");
  addReportOptions(*app, &args->report);
  addHostReportOptions(*app, &args->host);
  app->footer("With --format html or jsonl quillark writes the report itself, from the\n"
              "error database (docs/reports.md).\n"
              "The problems the run met, when its database keeps them, come first\n"
              "('Run problem: TEXT (N times)').\n"
              "Exit status: 0 the reports were written; 5 the library could not be loaded;\n"
              "6 a report could not be written; 64 the command line was not understood\n"
              "(also a report named as the error database, the run log, or the data file\n"
              "or metafile of the run).");
  return {app, [args]() {
            QuillarkLibrary lib;
            return reportCommand(lib, args->database, args->report, args->host);
          }};
}

}  // namespace quillark_cli
