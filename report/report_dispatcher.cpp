#include "report/report_dispatcher.h"

#include <ctime>

#include "platform/local_time.h"
#include "platform/platform.h"
#include "report/report_queries.h"
#include "report/report_writers.h"

namespace quillark {

namespace {

const char kDefaultDetailedName[] = "default_report.txt";
const char kDefaultSummaryName[] = "default_report_summary.txt";

}  // namespace

std::string currentReportDate() { return platform::dateTimeText(std::time(nullptr)); }

int writeReports(const char* errorDatabasePath, ReportOptions options,
                 const std::vector<std::string>& runInputs) {
  return writeReportsWith(errorDatabasePath, options, currentReportDate, runInputs);
}

int writeReportsWith(const char* errorDatabasePath, const ReportOptions& options,
                     ReportClock clock, const std::vector<std::string>& runInputs) {
  if (options.reportFormat == QUILLARK_REPORT_TEXT)
    return writeTextReports(errorDatabasePath, options, clock, runInputs);
  if (options.reportFormat == QUILLARK_REPORT_CSV)
    return writeCsvReport(errorDatabasePath, options, runInputs);
  // An unknown format ends here, before the database or a report file is touched.
  return 8;
}

std::string detailedReportName(const char* name) {
  if (name == nullptr) return kDefaultDetailedName;
  std::string text(name);
  // An empty name also finds npos here. A name such as " a.txt" is kept with its space, while
  // summaryReportName replaces it with the default.
  if (text.find_first_not_of(' ') == std::string::npos) return kDefaultDetailedName;
  return text;
}

std::string summaryReportName(const char* name) {
  if (name == nullptr || name[0] == '\0' || name[0] == ' ')
    return kDefaultSummaryName;
  return name;
}

bool openReportFile(TextFile& file, const std::string& name,
                    const char* errorDatabasePath,
                    const std::vector<std::string>& runInputs) {
  // The identity checks must come before open(), which could otherwise truncate the database or a
  // run input.
  if (platform::isSameFile(name.c_str(), errorDatabasePath)) return false;
  for (const std::string& input : runInputs)
    if (platform::isSameFile(name.c_str(), input.c_str())) return false;
  return file.open(name);
}

namespace {

// One text report into `name`: the run information section under `label`,
// then the body `writeBody` writes.  True when the file was created and
// written whole and every query of both parts ran to its end.
template <typename Body>
bool writeTextReport(const std::string& name, const char* label,
                     const char* errorDatabasePath,
                     const std::vector<std::string>& runInputs, db::Connection& db,
                     Body writeBody) {
  TextFile file;
  if (!openReportFile(file, name, errorDatabasePath, runInputs)) return false;
  const bool section = writeRunInformation(file, label, name, db);
  const bool body = writeBody(file);
  // close() stands first so that it runs even when a query failed; the body is likewise written
  // after a failed section.
  return file.close() && section && body;
}

}  // namespace

int writeTextReports(const char* errorDatabasePath, const ReportOptions& options,
                     ReportClock clock, const std::vector<std::string>& runInputs) {
  const int selection = options.reportSelection;
  const bool detailedWanted =
      selection == QUILLARK_SELECT_DETAILED || selection == QUILLARK_SELECT_BOTH;
  const bool summaryWanted =
      selection == QUILLARK_SELECT_SUMMARY || selection == QUILLARK_SELECT_BOTH;

  db::ReportDatabase db;
  if (!db.open(errorDatabasePath)) return 4;
  db::Connection& connection = db.connection();

  int result = 0;
  if (detailedWanted &&
      !writeTextReport(detailedReportName(options.reportFileName), "Report File",
                       errorDatabasePath, runInputs, connection, [&](TextFile& file) {
                         return writeDetailedReport(
                             file, connection, options,
                             clock != nullptr ? clock() : std::string());
                       }))
    result += 2;
  if (summaryWanted &&
      !writeTextReport(summaryReportName(options.summaryFileName), "Summary File",
                       errorDatabasePath, runInputs, connection, [&](TextFile& file) {
                         return writeSummaryReport(file, connection,
                                                   options.errorsOnlySummary != 0);
                       }))
    result += 1;
  return result;
}

}  // namespace quillark
