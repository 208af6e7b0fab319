// `quillark report`: the reports of an error database, again.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/host_report_command.h"
#include "cli/report_output.h"

using quillark_host::QuillarkLibrary;

namespace quillark_cli {

int reportCommand(QuillarkLibrary& lib, const std::string& database, const ReportArguments& r) {
  if (!r.hostFormat.empty()) return hostReportCommand(database, r);
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "quillark: cannot load " QUILLARK_LIBRARY_FILE "\n");
    return kFailed;
  }
  std::vector<ResultLine> files;
  int code = writeReports(lib, database, r, &files);
  std::FILE* console = reportsToStandardOutput(r) ? stderr : stdout;
  for (const ResultLine& f : files) std::fprintf(console, "%s: %s\n", f.first.c_str(), f.second.c_str());
  std::fflush(console);
  return code == 0 ? kPassed : kReportsFailed;
}

Command defineReportCommand(CLI::App& program) {
  struct Arguments {
    std::string database;
    ReportArguments report;
  };
  auto args = std::make_shared<Arguments>();
  CLI::App* app = program.add_subcommand(
      "report", "Writes the reports of an error database again, for instance the one a run\n"
                "left in 'ORVEN Databases/errors.db' beside quillark.");
  app->add_option("database", args->database, "the error database")->required()->option_text("DATABASE");
  addReportOptions(*app, &args->report);
  app->footer("With --format html or jsonl quillark writes the report itself, from the\n"
              "error database (docs/reports.md).\n"
              "Exit status: 0 the reports were written; 5 the library could not be loaded;\n"
              "6 a report could not be written; 64 the command line was not understood.");
  return {app, [args]() {
            QuillarkLibrary lib;
            return reportCommand(lib, args->database, args->report);
          }};
}

}  // namespace quillark_cli
