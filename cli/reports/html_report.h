// The HTML report of an error database: one self-contained file for people
// (inline CSS and a little plain JavaScript; nothing fetched from anywhere).
// It leads with the verdict (records checked, records with errors and with
// warnings, the run's problems, edits that did not run), then the edits and
// fields that fail most, the edit summary and the failures grouped by
// record, which the page shows a page at a time and filters by edit,
// message type and text; the run information comes last.  The failures
// travel as JSON inside the page, in chunks that the page parses only when
// it needs them, so that a report of a million failures opens as fast as a
// small one; the filters search an index the page builds once.
#ifndef QUILLARK_CLI_REPORTS_HTML_REPORT_H_
#define QUILLARK_CLI_REPORTS_HTML_REPORT_H_

#include <string>

#include "cli/reports/host_report_settings.h"
#include "quillark.h"

namespace quillark_cli {

// Records per JSON chunk of the page.
constexpr int kHtmlChunkRecords = 1000;

// Writes the report of `databasePath` (records within the range of
// `options`; its title and subtitle head the page) to `out`, "-" for
// standard output, texts read as `settings` says.  False with *error
// naming the file and the cause.
bool writeHtmlReport(const std::string& databasePath, const ReportOptions& options,
                     const std::string& out, std::string* error,
                     const HostReportSettings& settings = HostReportSettings());

// "1,234,567": the page's way of writing a count.
std::string groupedNumber(long long value);

// The style sheet and the script of the page.
extern const char* const kHtmlReportStyle;
extern const char* const kHtmlReportScript;

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_REPORTS_HTML_REPORT_H_
