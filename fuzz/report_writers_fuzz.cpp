// The five report writers on one error database, whatever its bytes: the
// detailed and summary reports and the CSV export (through the library's
// WriteEditsReport) and the HTML report and JSON Lines export of the command
// line, and the reader of the run's problems that `quillark report` prints
// first.  No writer may crash, leak or hang, and what each writes whole
// keeps its format's promises (output_checks.h).  The seeds are error
// databases of demo runs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/reports/html_report.h"
#include "cli/reports/jsonl_report.h"
#include "cli/reports/run_problems.h"
#include "fuzz_support.h"
#include "output_checks.h"
#include "quillark.h"

namespace {

using namespace quillark_fuzz;

struct Files {
  std::string database = scratchFolder() + "errors.db";
  std::string detailed = scratchFolder() + "report.txt";
  std::string summary = scratchFolder() + "summary.txt";
  std::string csv = scratchFolder() + "report.csv";
  std::string html = scratchFolder() + "report.html";
  std::string jsonl = scratchFolder() + "report.jsonl";
};

ReportOptions options(const char* reportFile, const char* summaryFile) {
  ReportOptions o = {};
  o.reportFileName = reportFile;
  o.summaryFileName = summaryFile;
  o.title = "Fuzz";
  o.subtitle = "mutated error database";
  o.reportFormat = QUILLARK_REPORT_TEXT;
  o.reportSelection = QUILLARK_SELECT_BOTH;
  o.linesPerPage = 40;
  o.firstErrorRecord = 0;
  o.lastErrorRecord = -1;
  return o;
}

// Checks `file` with `check` when the writer said it wrote it whole.
void checkWritten(bool whole, const std::string& file, const char* format,
                  std::string (*check)(std::string_view)) {
  if (!whole) return;
  std::string text;
  if (!readFile(file, &text)) fail(std::string(format) + " reported written but missing", "");
  const std::string problem = check(text);
  if (problem.empty()) return;
  const std::size_t byte = problem.find(" at byte ");
  fail(std::string(format) + ": " + problem, text,
       byte == std::string::npos ? 0 : std::stoul(problem.substr(byte + 9)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Files files;
  for (const std::string* f : {&files.detailed, &files.summary, &files.csv, &files.html,
                               &files.jsonl})
    removeFile(*f);
  for (const char* side : {"-journal", "-wal", "-shm"}) removeFile(files.database + side);
  writeFile(files.database, asText(data, size));

  const int text = WriteEditsReport(files.database.c_str(),
                                    options(files.detailed.c_str(), files.summary.c_str()));
  if (text != 0 && text != 1 && text != 2 && text != 3 && text != 4)
    fail("WriteEditsReport (text) answered " + std::to_string(text), "");

  ReportOptions csvOptions = options(files.csv.c_str(), nullptr);
  csvOptions.reportFormat = QUILLARK_REPORT_CSV;
  const int csv = WriteEditsReport(files.database.c_str(), csvOptions);
  if (csv != 0 && csv != 2 && csv != 4)
    fail("WriteEditsReport (CSV) answered " + std::to_string(csv), "");
  checkWritten(csv == 0, files.csv, "CSV export", csvShapeProblem);

  std::string error;
  const ReportOptions all = options(nullptr, nullptr);
  const bool jsonl = quillark_cli::writeJsonLines(files.database, all, files.jsonl, &error);
  if (!jsonl && error.empty()) fail("JSON Lines export failed without a reason", "");
  checkWritten(jsonl, files.jsonl, "JSON Lines export", jsonLinesProblem);

  error.clear();
  const bool html = quillark_cli::writeHtmlReport(files.database, all, files.html, &error);
  if (!html && error.empty()) fail("HTML report failed without a reason", "");
  checkWritten(html, files.html, "HTML report", htmlScriptProblem);

  error.clear();
  std::vector<quillark_cli::RunProblem> problems;
  if (!quillark_cli::readRunProblems(files.database, &problems, &error) && error.empty())
    fail("the run problems unread without a reason", "");

  return 0;
}
