#include "cli/host_report_command.h"

#include <cstdio>

#include "cli/exit_codes.h"
#include "cli/html_report.h"
#include "cli/jsonl_report.h"

namespace quillark_cli {

int hostReportCommand(const std::string& database, const ReportArguments& r) {
  const bool html = r.hostFormat == "html";
  const std::string out =
      r.haveReport ? r.reportFileName : html ? "default_report.html" : "default_report.jsonl";
  const ReportOptions options = r.options();
  std::string error;
  const bool ok = html ? writeHtmlReport(database, options, out, &error)
                       : writeJsonLines(database, options, out, &error);
  if (ok) {
    // The result line, as for the library's reports: on standard error when
    // the report itself took standard output.
    std::FILE* console = isStandardOutput(out) ? stderr : stdout;
    std::fprintf(console, "%s report: %s\n", html ? "HTML" : "JSON Lines",
                 isStandardOutput(out) ? "standard output" : out.c_str());
    std::fflush(console);
    return kPassed;
  }
  std::fprintf(stderr, "quillark: writing the %s report failed: %s\n", r.hostFormat.c_str(),
               error.c_str());
  return kReportsFailed;
}

}  // namespace quillark_cli
