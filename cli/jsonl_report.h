// The JSON Lines export of an error database, for programs: one object per
// failed edit of a record, then one closing object with the run information
// and the summary counts.  docs/reports.md describes every member.
#ifndef QUILLARK_CLI_JSONL_REPORT_H_
#define QUILLARK_CLI_JSONL_REPORT_H_

#include <string>

#include "cli/failure_reader.h"
#include "cli/output_file.h"

namespace quillark_cli {

// The object of one failed edit of `record`, without its line end.
std::string failureJson(const ErrorRecord& record, const FailedEdit& failure);

// Writes the export of `databasePath` (records within the range of
// `options`) to `out`, "-" for standard output.  False with *error naming
// the file and the cause.
bool writeJsonLines(const std::string& databasePath, const ReportOptions& options,
                    const std::string& out, std::string* error);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_JSONL_REPORT_H_
