#include "cli/commands/demo.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "cli/commands/commands.h"
#include "cli/commands/exit_codes.h"
#include "cli/commands/run_folder.h"
#include "cli/commands/run_result.h"
#include "metafile_builder.h"
#include "personnel_data.h"
#include "platform/platform.h"

namespace quillark_cli {

namespace {

RunArguments demoRun(const std::string& base) {
  RunArguments a;
  a.configuration = "Quillark demo";
  a.metafilePath = base + "personnel.meta";
  a.metafileName = "personnel.meta";
  a.dataFileName = base + "personnel.dat";
  a.layoutTag = "PERSONNEL";
  a.editSetTags = {"PERS_CORE", "PERS_AUDIT"};
  a.identifierTags = {1, 2, 3};
  a.sortedIdentifierTags = {2, 1};
  a.report.reportFileName = base + "personnel_report.txt";
  a.report.summaryFileName = base + "personnel_summary.txt";
  a.report.title = "Personnel edits";
  a.report.subtitle = "Sample metafile, generated records";
  a.report.haveReport = a.report.haveSummary = a.report.haveTitle =
      a.report.haveSubtitle = true;
  return a;
}

}  // namespace

int demoCommand(quillark_host::QuillarkLibrary& lib, const DemoArguments& d) {
  if (!quillark::platform::createDirectory(d.folder)) {
    std::fprintf(stderr, "quillark: cannot create the folder %s\n", d.folder.c_str());
    return kFailed;
  }
  const char sep = quillark::platform::pathSeparator();
  const bool endsWithSeparator = !d.folder.empty() && (d.folder.back() == sep || d.folder.back() == '/');
  RunArguments a = demoRun(endsWithSeparator ? d.folder : d.folder + sep);
  a.quiet = d.quiet;
  // Everything of the demo in its folder, the run's own files too.
  a.runFolder = d.folder;
  std::string error;
  if (!orven_samples::buildMetafile(orven_samples::personnelMetafileSql(), a.metafilePath, &error)) {
    std::fprintf(stderr, "quillark: cannot write the sample metafile %s: %s\n",
                 a.metafilePath.c_str(), error.c_str());
    return kFailed;
  }
  orven_samples::PersonnelDataStats stats;
  // Fixed-length records, as a real data file holds them: the run counts
  // the file's records by the length of its first line.
  orven_samples::PersonnelDataOptions shape;
  shape.fixedLength = true;
  if (!orven_samples::writePersonnelData(a.dataFileName, d.records, d.errorRate, 20261222u,
                                         &stats, shape)) {
    std::fprintf(stderr, "quillark: cannot write the data file %s\n", a.dataFileName.c_str());
    return kFailed;
  }
  std::printf("Sample metafile: %s\nData file: %s (%d records, %d with a fault)\n",
              a.metafilePath.c_str(), a.dataFileName.c_str(), stats.records, stats.faultyRecords);
  std::fflush(stdout);
  RunOutcome outcome;
  int rc = runCommand(lib, a, &outcome);
  // The sample metafile holds edits that cannot run, to show how a run and
  // `quillark check` name them; the demo goes on past them, but not past a
  // problem of the run itself.
  const bool onlyEditsNotRun = rc == kProblems && outcome.result == 0;
  if (rc != kPassed && rc != kRecordsFailed && !onlyEditsNotRun) return rc;

  // The same failures as a CSV export, from the error database the run left.
  ReportArguments csv;
  csv.reportFormat = QUILLARK_REPORT_CSV;
  csv.reportFileName = a.dataFileName.substr(0, a.dataFileName.size() - 4) + "_report.csv";
  csv.haveReport = true;
  return reportCommand(lib, runFolderFiles(a.runFolder).database, csv);
}

Command defineDemoCommand(CLI::App& program) {
  auto args = std::make_shared<DemoArguments>();
  CLI::App* app = program.add_subcommand(
      "demo", "Builds the sample metafile and a file of generated personnel records in a\n"
              "folder, runs both sample edit sets over it and writes every report.");
  app->add_option("--records", args->records, "records to generate (10000)")
      ->check(CLI::Range(0, 100000000))->option_text("N");
  app->add_option("--error-rate", args->errorRate, "share of records with a fault (0.1)")
      ->check(CLI::Range(0.0, 1.0))->option_text("R");
  app->add_option("--dir", args->folder, "the folder (quillark-demo)")->option_text("FOLDER");
  app->add_flag("--quiet,-q", args->quiet, "no progress display");
  app->footer("Exit status: 0 the demo ran, whatever its generated records hold (the\n"
              "sample's edits that cannot run are named on standard error); 4 the run\n"
              "met other problems; 5 it could not run; 6 its reports could not be\n"
              "written; 64 usage.");
  return {app, [args]() {
            quillark_host::QuillarkLibrary lib;
            return demoCommand(lib, *args);
          }};
}

}  // namespace quillark_cli
