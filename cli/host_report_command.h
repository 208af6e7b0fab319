// `quillark report DB --format html|jsonl`: the reports the command line
// writes itself from an error database, beside the library's own.
#ifndef QUILLARK_CLI_HOST_REPORT_COMMAND_H_
#define QUILLARK_CLI_HOST_REPORT_COMMAND_H_

#include <string>

#include "cli/arguments.h"

namespace quillark_cli {

// Writes the report of r.hostFormat to r.reportFileName (by default
// default_report.html or default_report.jsonl; "-" for standard output).
// Prints where it went; the exit code is 0, or 6 with the file and the
// cause on standard error.
int hostReportCommand(const std::string& database, const ReportArguments& r);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_HOST_REPORT_COMMAND_H_
