#include "report/report_dispatcher.h"

#include "report/report_queries.h"
#include "report/report_writers.h"

namespace quillark {

namespace {

const char kDefaultDetailedName[] = "default_report.txt";
const char kDefaultSummaryName[] = "default_report_summary.txt";

}  // namespace

int writeReports(const char* errorDatabasePath, ReportOptions options) {
  return writeReportsWith(errorDatabasePath, options, currentReportDate);
}

int writeReportsWith(const char* errorDatabasePath, const ReportOptions& options,
                     ReportClock clock) {
  if (options.reportFormat == QUILLARK_REPORT_TEXT)
    return writeTextReports(errorDatabasePath, options, clock);
  if (options.reportFormat == QUILLARK_REPORT_CSV)
    return writeCsvReport(errorDatabasePath, options);
  return 8;
}

std::string detailedReportName(const char* name) {
  if (name == nullptr) return kDefaultDetailedName;
  std::string text(name);
  if (text.find_first_not_of(' ') == std::string::npos) return kDefaultDetailedName;
  return text;
}

std::string summaryReportName(const char* name) {
  if (name == nullptr || name[0] == '\0' || name[0] == ' ')
    return kDefaultSummaryName;
  return name;
}

int writeTextReports(const char* errorDatabasePath, const ReportOptions& options,
                     ReportClock clock) {
  const int selection = options.reportSelection;
  const bool detailedWanted =
      selection == QUILLARK_SELECT_DETAILED || selection == QUILLARK_SELECT_BOTH;
  const bool summaryWanted =
      selection == QUILLARK_SELECT_SUMMARY || selection == QUILLARK_SELECT_BOTH;

  ReportDatabase db;
  if (!db.open(errorDatabasePath)) return 4;

  int result = 0;
  if (detailedWanted) {
    const std::string name = detailedReportName(options.reportFileName);
    TextFile file;
    if (file.open(name)) {
      writeRunInformation(file, "Report File", name, db.handle());
      writeDetailedReport(file, db.handle(), options,
                          clock != nullptr ? clock() : std::string());
    } else {
      result += 2;
    }
  }
  if (summaryWanted) {
    const std::string name = summaryReportName(options.summaryFileName);
    TextFile file;
    if (file.open(name)) {
      writeRunInformation(file, "Summary File", name, db.handle());
      writeSummaryReport(file, db.handle(), options.errorsOnlySummary != 0);
    } else {
      result += 1;
    }
  }
  return result;
}

}  // namespace quillark
