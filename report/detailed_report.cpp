#include <string>
#include <string_view>

#include "report/paged_lines.h"
#include "report/report_queries.h"
#include "report/report_writers.h"

namespace quillark {

namespace {

const std::string kSeparator(72, '-');

// The word a message type code shows in the report.
std::string_view messageTypeWord(std::string_view code) {
  if (code == "E") return "Error";
  if (code == "M") return "Message";
  if (code == "W") return "Warning";
  return "";
}

// `line` emptied and filled with the pieces in turn: a line is put
// together in one string that keeps its capacity from line to line.
template <typename... Pieces>
std::string_view join(std::string& line, const Pieces&... pieces) {
  line.clear();
  (line.append(std::string_view(pieces)), ...);
  return line;
}

// "      %32s (%s): '%s'" of a field line.
std::string_view fieldLine(std::string& line, std::string_view title,
                           std::string_view number, std::string_view value) {
  line.assign(6, ' ');
  if (title.size() < 32) line.append(32 - title.size(), ' ');
  return line.append(title).append(" (").append(number).append("): '").append(value).append("'");
}

// The failures of one record: each edit line, its messages, its fields and
// a closing separator.  The statements are re-bound here and reset after.
void writeFailures(PageWriter& pages, Query& failures, Query& messages,
                   Query& fields, long long recnum, std::string& line) {
  failures.bind(recnum);
  while (failures.step()) {
    const long long failedEditId = failures.integer64(0);
    pages.line(join(line, "  Edit: ", failures.view(1)));
    messages.bind(failedEditId);
    while (messages.step())
      pages.line(join(line, "  ", messageTypeWord(messages.view(1)), ": ", messages.view(0)));
    messages.reset();
    fields.bind(failedEditId);
    while (fields.step()) {
      if (fields.view(2) == "D1") {
        const std::string value = renderDateField(fields.text(1));
        pages.line(fieldLine(line, fields.view(0), fields.view(3), value));
      } else {
        pages.line(fieldLine(line, fields.view(0), fields.view(3), fields.view(1)));
      }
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
  std::string line;
  if (range.haveRecord()) pages.firstHeading();
  for (; range.current(); range.next()) {
    const Query& records = range.records;
    const long long recnum = records.integer64(0);
    pages.line(kSeparator);
    pages.line(join(line, "Record #", shownRecordNumber(recnum)));
    for (int i = 0; i < range.identifierCount(); ++i)
      pages.line(join(line, records.view(2 * i + 1), ": ", records.view(2 * i + 2)));
    pages.line(kSeparator);
    writeFailures(pages, range.failures, range.messages, range.fields, recnum, line);
    pages.line("");
  }
  pages.flush();
  return range.finish();
}

}  // namespace quillark
