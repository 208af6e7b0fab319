// `quillark report DB --format html|jsonl`: the reports the command line
// writes itself from an error database, beside the library's own.
#ifndef QUILLARK_CLI_COMMANDS_HOST_REPORT_COMMAND_H_
#define QUILLARK_CLI_COMMANDS_HOST_REPORT_COMMAND_H_

#include <string>

#include "cli/commands/arguments.h"
#include "cli/reports/host_report_settings.h"

namespace CLI {
class App;
}

namespace quillark_cli {

// The options of these reports alone, as given: --encoding NAME and
// --metafile PATH.
struct HostReportArguments {
  std::string encoding;
  std::string metafilePath;
  bool haveEncoding = false, haveMetafile = false;
};

// Adds --encoding and --metafile to `app` (the report command), each
// writing into *a; an encoding name that is not known is a usage error.
void addHostReportOptions(CLI::App& app, HostReportArguments* a);

// The usage error of options that only these reports take when the format
// is another, or the empty text.
std::string hostOptionMisuse(const ReportArguments& r, const HostReportArguments& a);

// Writes the report of r.hostFormat to r.reportFileName (by default
// default_report.html or default_report.jsonl; "-" for standard output).
// Prints where it went; the exit code is 0, or 6 with the file and the
// cause on standard error.
int hostReportCommand(const std::string& database, const ReportArguments& r,
                      const HostReportArguments& a = HostReportArguments());

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_HOST_REPORT_COMMAND_H_
