// The HTML report of an error database: one self-contained file for people
// (inline CSS, SVG and a little plain JavaScript; nothing fetched from
// anywhere) with the run information, charts of the edits and fields that
// fail most, the edit summary and the failures grouped by record, which the
// page shows a page at a time and filters by edit, message type and text.
// The failures travel as JSON inside the page, in chunks that the page
// parses only when it needs them, so that a report of a million failures
// opens as fast as a small one.
#ifndef QUILLARK_CLI_HTML_REPORT_H_
#define QUILLARK_CLI_HTML_REPORT_H_

#include <string>

#include "quillark.h"

namespace quillark_cli {

// Records per JSON chunk of the page.
constexpr int kHtmlChunkRecords = 1000;

// Writes the report of `databasePath` (records within the range of
// `options`; its title and subtitle head the page) to `out`, "-" for
// standard output.  False with *error naming the file and the cause.
bool writeHtmlReport(const std::string& databasePath, const ReportOptions& options,
                     const std::string& out, std::string* error);

// The style sheet and the script of the page.
extern const char* const kHtmlReportStyle;
extern const char* const kHtmlReportScript;

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_HTML_REPORT_H_
