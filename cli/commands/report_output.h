// Writing reports from an error database as the command line does it: the
// name "-" sends a report to standard output, and a report that cannot be
// written is named with the reason.
#ifndef QUILLARK_CLI_COMMANDS_REPORT_OUTPUT_H_
#define QUILLARK_CLI_COMMANDS_REPORT_OUTPUT_H_

#include <string>
#include <utility>
#include <vector>

#include "cli/commands/arguments.h"
#include "cli/commands/input_guard.h"
#include "cli/host/quillark_library.h"

namespace quillark_cli {

// A line of the result: what ("Detailed report") and where.
using ResultLine = std::pair<std::string, std::string>;

// True when a report of `r` goes to standard output.
bool reportsToStandardOutput(const ReportArguments& r);

// The files the reports of `r` go to (standard output left out), each with
// the option that names it, or "the detailed report" and the like for a
// default name.
std::vector<NamedFile> reportFiles(const ReportArguments& r);

// Writes the reports `r` asks for through WriteEditsReport and returns its
// code.  A report named "-" is written to a temporary file and then copied
// to standard output (in binary, so its CR LF stay as they are).  Each file
// that could not be written is named on standard error with the reason
// (the system's, or SQLite's for the error database); *written receives a
// line for each report written.
int writeReports(quillark_host::QuillarkLibrary& lib, const std::string& database,
                 const ReportArguments& r, std::vector<ResultLine>* written);

// Why the error database at `path` cannot be read as one: the system's
// reason, SQLite's ("database is locked"), or the table it lacks.
std::string databaseProblem(const std::string& path);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_REPORT_OUTPUT_H_
