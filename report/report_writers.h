// The writers behind writeReports, one per report part, and the pieces they
// share.  The dispatcher opens the files and the read-only connection; each
// writer is handed them and writes its part.  Declared here, apart from the
// dispatcher's header, so tests can drive each part with a fixed date.
#ifndef QUILLARK_REPORT_REPORT_WRITERS_H_
#define QUILLARK_REPORT_REPORT_WRITERS_H_

#include <string>
#include <vector>

#include "database/sqlite_database.h"
#include "platform/text_file.h"
#include "quillark.h"


namespace quillark {

// Source of the date text of the detailed report's page headings, asked
// once per detailed report, when the report starts.
using ReportClock = std::string (*)();

// The current local time as "MM/DD/YYYY HH:MM:SS", formatted by this
// library rather than the C runtime's strftime, whose conversions differ
// between runtimes.
std::string currentReportDate();

// writeReports with the date source given: the result codes 0, 1, 2, 3, 4
// or 8.  A report counts as not written (2 for the detailed report or the
// CSV file, 1 for the summary report) when its file cannot be created, names
// the error database itself or a file of `runInputs` (which are then left
// untouched), could not be written whole (a full disk), or when a query for
// it failed.
int writeReportsWith(const char* errorDatabasePath, const ReportOptions& options,
                     ReportClock clock, const std::vector<std::string>& runInputs = {});

// The text branch: the detailed report and/or the summary report as
// reportSelection asks, each opened by the run information section.  0 to 4.
int writeTextReports(const char* errorDatabasePath, const ReportOptions& options,
                     ReportClock clock, const std::vector<std::string>& runInputs);

// The CSV export into reportFileName (default "default_report.csv"): 0; 4
// when the database cannot be opened or read, and then no file is created or
// truncated; 2 when the file cannot be created, is the error database
// itself or a file of `runInputs`, or could not be written whole.
int writeCsvReport(const char* errorDatabasePath, const ReportOptions& options,
                   const std::vector<std::string>& runInputs = {});

// Creates `name` for a report unless it is the file at `errorDatabasePath`
// or one of `runInputs` (however the paths are spelt: the files' identities
// are compared), which a report must never overwrite.  False, with nothing
// created or truncated, when it is one of them or cannot be created.
bool openReportFile(TextFile& file, const std::string& name,
                    const char* errorDatabasePath,
                    const std::vector<std::string>& runInputs = {});

// The file names the text reports use: the default when `name` is null;
// the detailed report's also when `name` is empty or all spaces, the
// summary report's also when `name` is empty or begins with a space.
std::string detailedReportName(const char* name);
std::string summaryReportName(const char* name);

// Each writer below answers true when every query it ran went to its end,
// false when one was cut short (the part written is then incomplete).
// Failures to write the file are kept by the file itself (TextFile::close).

// The section that opens both text reports: "<label> - <fileName>", one
// "<key> - <value>" line per editrun row in stored order (keys right-aligned
// in 25 columns, never cut), the run's problems (writeRunProblems), then
// form feed and line end.
bool writeRunInformation(TextFile& file, const std::string& label,
                         const std::string& fileName, db::Connection& db);

// The run's problems, when its database has runproblems rows: an empty
// line, "Run Problems - <in all>, <distinct>" and one "<count> time(s) -
// <text>" line per row in stored order (keys right-aligned in 25 columns
// like the run information).  Nothing at all for a database without the
// table or with an empty one, so that such reports keep their bytes.
bool writeRunProblems(TextFile& file, db::Connection& db);

// The paged per-record listing, every page heading carrying `dateText`.
bool writeDetailedReport(TextFile& file, db::Connection& db, const ReportOptions& options,
                         const std::string& dateText);

// The per-edit table with its totals line, preceded by the lists of edits
// that did not run normally.  `errorsOnly` leaves out edits without error
// records, warning records and skips.
bool writeSummaryReport(TextFile& file, db::Connection& db, bool errorsOnly);

// The value a "D1" field shows in the detailed report: the first eight
// characters of `value` placed into "Y:     M:   D:  " (year, month, day),
// missing ones left blank; a value beginning with "<BLANK>" shows the bare
// template.
std::string renderDateField(const std::string& value);

}  // namespace quillark

#endif  // QUILLARK_REPORT_REPORT_WRITERS_H_
