#include <string>
#include <string_view>
#include <vector>

#include "report/line_buffer.h"
#include "report/record_listing.h"
#include "report/report_queries.h"
#include "report/report_writers.h"

namespace quillark {

namespace {

// The message type code as exported: "E", "M" or "W", anything else empty.
std::string typeCode(std::string_view stored) {
  return stored == "E" || stored == "M" || stored == "W" ? std::string(stored)
                                                          : std::string();
}

// A field in double quotes, each quote inside doubled, so that any CSV
// reader gets the text back whole.
std::string quoted(std::string_view text) {
  std::string field;
  field.reserve(text.size() + 2);
  field += '"';
  for (size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
    field.append(text.data(), quote + 1).append(1, '"');
    text.remove_prefix(quote + 1);
  }
  field.append(text.data(), text.size());
  field += '"';
  return field;
}

// A field that the line writes bare unless it holds a character that would
// end it (comma, double quote, CR or LF): then it is quoted.  Fields
// without such characters keep their bytes.
std::string bare(std::string_view text) {
  return text.find_first_of(",\"\r\n") == std::string_view::npos ? std::string(text)
                                                                   : quoted(text);
}

// One message of a failed edit as the export lists it: its type code and
// its quoted text.
struct Message {
  std::string type;
  std::string text;
};

// One field of a failed edit: its quoted "title(number)" and its value as
// the line writes it.
struct Field {
  std::string name;
  std::string value;
};

// The lines of one record's failures: every message of a failure paired
// with every field of it, message-major.  Each piece is quoted once, not
// once per line it appears on.
template <typename Failures, typename Out>
void writeRecordFailures(Out& out, Failures& failures, long long recnum,
                         const std::string& lineStart, std::vector<Message>& messageList,
                         std::vector<Field>& fieldList, std::string& line) {
  failures.startRecord(recnum);
  while (failures.nextFailure()) {
    messageList.clear();
    fieldList.clear();
    const std::string editName = quoted(failures.editName());
    failures.startMessages();
    while (failures.nextMessage())
      messageList.push_back({typeCode(failures.messageType()), quoted(failures.messageText())});
    failures.endMessages();
    failures.startFields();
    while (failures.nextField()) {
      std::string name(failures.fieldTitle());
      name.append("(").append(failures.fieldNumber()).append(")");
      fieldList.push_back({quoted(name), bare(failures.fieldValue())});
    }
    failures.endFields();
    for (const Message& message : messageList) {
      for (const Field& field : fieldList) {
        line.assign(lineStart);
        line.append(editName).append(1, ',').append(message.type).append(1, ',');
        line.append(message.text).append(1, ',').append(field.name).append(1, ',');
        line.append(field.value);
        out.line(line);
      }
    }
  }
  failures.endRecord();
}

// The export's lines as the file takes them.
struct CsvLines {
  LineBuffer& buffer;
  void line(std::string_view text) {
    buffer.append(text);
    buffer.endLine();
  }
};

// The header line and every data line of the range.  True when every query
// ran to its end.
bool writeCsvLines(TextFile& file, db::Connection& db, const ReportOptions& options,
                   const std::string& name) {
  ErrorRecordRange range(db, options);
  LineBuffer out(file);
  out.append("Record Number,");
  if (range.haveRecord()) {
    for (int i = 0; i < range.identifierCount(); ++i) {
      out.append(bare(range.records.view(2 * i + 1)));
      out.append(',');
    }
  }
  out.append("Edit Name,Message Type,Reason for Failure,Field Name,Field Value");
  out.endLine();

  std::string lineStart, line;
  std::vector<Message> messageList;
  std::vector<Field> fieldList;
  const int identifiers = range.identifierCount();
  CsvLines lines{out};
  const bool listed = listRecords(
      db, range, folderOf(name), lines, [&](const auto& record, auto& failures, CsvLines& sink) {
        const long long recnum = record.integer64(0);
        // The record number and the identifier values, each with its comma.
        lineStart = shownRecordNumber(recnum) + ",";
        for (int i = 0; i < identifiers; ++i)
          lineStart.append(bare(record.view(2 * i + 2))).append(",");
        writeRecordFailures(sink, failures, recnum, lineStart, messageList, fieldList, line);
      });
  out.flush();
  return range.finish() && listed;
}

}  // namespace

int writeCsvReport(const char* errorDatabasePath, const ReportOptions& options,
                   const std::vector<std::string>& runInputs) {
  const std::string name = options.reportFileName != nullptr
                               ? options.reportFileName
                               : "default_report.csv";
  // The database first: a file is not created, nor an earlier one of the
  // same name truncated, for a database that cannot be read.
  db::ReportDatabase db;
  if (!db.open(errorDatabasePath)) return 4;
  TextFile file;
  if (!openReportFile(file, name, errorDatabasePath, runInputs)) return 2;
  const bool complete = writeCsvLines(file, db.connection(), options, name);
  return file.close() && complete ? 0 : 2;
}

}  // namespace quillark
