#include "cli/commands/host_report_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli/commands/exit_codes.h"
#include "cli/reports/html_report.h"
#include "cli/reports/jsonl_report.h"

namespace quillark_cli {

void addHostReportOptions(CLI::App& app, HostReportArguments* a) {
  app.add_option_function<std::string>(
         "--encoding",
         [a](const std::string& v) { a->encoding = v, a->haveEncoding = true; },
         std::string("html and jsonl: how the stored texts are read (") + kTextEncodingNames +
             ";\nauto, the default: UTF-8 where valid, otherwise windows-1252)")
      ->option_text("NAME")
      ->check(CLI::Validator(
          [](std::string& v) {
            TextEncoding e;
            return parseTextEncoding(v, &e) ? std::string()
                                            : std::string("one of ") + kTextEncodingNames;
          },
          "NAME"));
  app.add_option_function<std::string>(
         "--metafile", [a](const std::string& v) { a->metafilePath = v, a->haveMetafile = true; },
         "html: the metafile to take the edits' descriptions and\nlogic from")
      ->option_text("PATH");
}

std::string hostOptionMisuse(const ReportArguments& r, const HostReportArguments& a) {
  if (a.haveEncoding && r.hostFormat.empty()) return "--encoding needs --format html or jsonl";
  if (a.haveMetafile && r.hostFormat != "html") return "--metafile needs --format html";
  return std::string();
}

int hostReportCommand(const std::string& database, const ReportArguments& r,
                      const HostReportArguments& a) {
  const bool html = r.hostFormat == "html";
  const std::string out =
      r.haveReport ? r.reportFileName : html ? "default_report.html" : "default_report.jsonl";
  const ReportOptions options = r.options();
  HostReportSettings settings;
  if (a.haveEncoding) parseTextEncoding(a.encoding, &settings.encoding);
  settings.metafilePath = a.metafilePath;
  std::string error;
  const bool ok = html ? writeHtmlReport(database, options, out, &error, settings)
                       : writeJsonLines(database, options, out, &error, settings);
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
