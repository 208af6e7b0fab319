// The JSON Lines export of an error database, for programs: one object per
// failed edit of a record, then (when the run met problems) one object with
// the run's problems, then one closing object with the run information and
// the summary counts.  docs/reports.md describes every member.
#ifndef QUILLARK_CLI_REPORTS_JSONL_REPORT_H_
#define QUILLARK_CLI_REPORTS_JSONL_REPORT_H_

#include <string>
#include <vector>

#include "cli/reports/failure_reader.h"
#include "cli/reports/host_report_settings.h"
#include "cli/reports/output_file.h"

namespace quillark_cli {

// The object of the run's problems with its line end; the empty text when
// there are none: a run without problems exports only its failures and the
// closing object.
std::string problemsJson(const std::vector<RunProblem>& problems);

// The object of one failed edit of `record`, without its line end.
std::string failureJson(const ErrorRecord& record, const FailedEdit& failure);

// Writes the export of `databasePath` (records within the range of
// `options`) to `out`, "-" for standard output, texts read in the encoding
// of `settings` (its metafile is not read).  False with *error naming the
// file and the cause.
bool writeJsonLines(const std::string& databasePath, const ReportOptions& options,
                    const std::string& out, std::string* error,
                    const HostReportSettings& settings = HostReportSettings());

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_REPORTS_JSONL_REPORT_H_
