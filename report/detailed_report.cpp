#include <string>
#include <string_view>

#include "report/paged_lines.h"
#include "report/record_listing.h"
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

// One record: its heading (number and identifiers between separators),
// each edit line with its messages, its fields and a closing separator, and
// an empty line.
template <typename Record, typename Failures>
void writeRecord(const Record& record, int identifierCount, Failures& failures, PageWriter& out,
                 std::string& line) {
  const long long recnum = record.integer64(0);
  out.line(kSeparator);
  out.line(join(line, "Record #", shownRecordNumber(recnum)));
  for (int i = 0; i < identifierCount; ++i)
    out.line(join(line, record.view(2 * i + 1), ": ", record.view(2 * i + 2)));
  out.line(kSeparator);
  failures.startRecord(recnum);
  while (failures.nextFailure()) {
    out.line(join(line, "  Edit: ", failures.editName()));
    failures.startMessages();
    while (failures.nextMessage())
      out.line(join(line, "  ", messageTypeWord(failures.messageType()), ": ",
                    failures.messageText()));
    failures.endMessages();
    failures.startFields();
    while (failures.nextField()) {
      if (failures.fieldType() == "D1") {
        const std::string value = renderDateField(std::string(failures.fieldValue()));
        out.line(fieldLine(line, failures.fieldTitle(), failures.fieldNumber(), value));
      } else {
        out.line(fieldLine(line, failures.fieldTitle(), failures.fieldNumber(),
                           failures.fieldValue()));
      }
    }
    failures.endFields();
    out.line(kSeparator);
  }
  failures.endRecord();
  out.line("");
}

}  // namespace

bool writeDetailedReport(TextFile& file, db::Connection& db, const ReportOptions& options,
                         const std::string& dateText) {
  ErrorRecordRange range(db, options);

  PageWriter pages(file, options, dateText);
  std::string line;
  if (range.haveRecord()) pages.firstHeading();
  const int identifiers = range.identifierCount();
  const bool listed = listRecords(
      db, range, folderOf(detailedReportName(options.reportFileName)), pages,
      [&line, identifiers](const auto& record, auto& failures, PageWriter& out) {
        writeRecord(record, identifiers, failures, out, line);
      });
  pages.flush();
  return range.finish() && listed;
}

}  // namespace quillark
