#include "report/format_text.h"
#include "report/paged_lines.h"
#include "report/report_queries.h"
#include "report/report_writers.h"

namespace quillark {

namespace {

const std::string kSeparator(72, '-');

// The word a message type code shows in the report.
const char* messageTypeWord(const std::string& code) {
  if (code == "E") return "Error";
  if (code == "M") return "Message";
  if (code == "W") return "Warning";
  return "";
}

// The failures of one record: each edit line, its messages, its fields and
// a closing separator.  The statements are re-bound here and reset after.
void writeFailures(PageWriter& pages, Query& failures, Query& messages,
                   Query& fields, int recnum) {
  failures.bind(recnum);
  while (failures.step()) {
    const int failedEditId = failures.integer(0);
    pages.line("  Edit: " + failures.text(2));
    messages.bind(failedEditId);
    while (messages.step()) {
      pages.line(formatText("  %s: %s", messageTypeWord(messages.text(3)),
                            messages.text(2).c_str()));
    }
    messages.reset();
    fields.bind(failedEditId);
    while (fields.step()) {
      std::string value = fields.text(2);
      if (fields.text(4) == "D1") value = renderDateField(value);
      pages.line(formatText("      %32s (%s): '%s'", fields.text(1).c_str(),
                            fields.text(5).c_str(), value.c_str()));
    }
    fields.reset();
    pages.line(kSeparator);
  }
  failures.reset();
}

}  // namespace

bool writeDetailedReport(TextFile& file, db::Connection& db, const ReportOptions& options,
                         const std::string& dateText) {
  ErrorRecordRange range(db, options);

  PageWriter pages(file, options, dateText);
  if (range.haveRecord()) pages.firstHeading();
  for (; range.current(); range.next()) {
    const Query& records = range.records;
    const int recnum = records.integer(0);
    pages.line(kSeparator);
    // Counted in a wider type: the stored position may be the largest int.
    pages.line("Record #" + std::to_string(static_cast<long long>(recnum) + 1));
    for (int i = 0; i < range.identifierCount(); ++i) {
      pages.line(formatText("%s: %s", records.text(2 * i + 1).c_str(),
                            records.text(2 * i + 2).c_str()));
    }
    pages.line(kSeparator);
    writeFailures(pages, range.failures, range.messages, range.fields, recnum);
    pages.line("");
  }
  return range.finish();
}

}  // namespace quillark
