#include <vector>

#include "report/format_text.h"
#include "report/report_queries.h"
#include "report/report_writers.h"

namespace quillark {

namespace {

// The message type code as exported: "E", "M" or "W", anything else empty.
std::string typeCode(const std::string& stored) {
  return stored == "E" || stored == "M" || stored == "W" ? stored : std::string();
}

// A field in double quotes, each quote inside doubled, so that any CSV
// reader gets the text back whole.
std::string quoted(const std::string& text) {
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

// A field that the line writes bare unless it holds a character that would
// end it (comma, double quote, CR or LF): then it is quoted.  Fields
// without such characters keep their bytes.
std::string bare(const std::string& text) {
  return text.find_first_of(",\"\r\n") == std::string::npos ? text : quoted(text);
}

// One message of a failed edit as the export lists it.
struct Message {
  std::string type;
  std::string text;
};

// One field of a failed edit: its title, value and number.
struct Field {
  std::string name;
  std::string value;
  std::string number;
};

// The lines of one record's failures: every message of a failure paired
// with every field of it, message-major.
void writeRecordFailures(TextFile& file, Query& failures, Query& messages,
                         Query& fields, int recnum,
                         const std::string& lineStart) {
  std::vector<Message> messageList;
  std::vector<Field> fieldList;
  failures.bind(recnum);
  while (failures.step()) {
    messageList.clear();
    fieldList.clear();
    const int failedEditId = failures.integer(0);
    const std::string editName = quoted(failures.text(2));
    messages.bind(failedEditId);
    while (messages.step())
      messageList.push_back({typeCode(messages.text(3)), messages.text(2)});
    messages.reset();
    fields.bind(failedEditId);
    while (fields.step())
      fieldList.push_back({fields.text(1), fields.text(2), fields.text(5)});
    fields.reset();
    for (const Message& message : messageList) {
      for (const Field& field : fieldList) {
        const std::string fieldName = field.name + "(" + field.number + ")";
        file.write(formatText("%s%s,%s,%s,%s,%s\n", lineStart.c_str(),
                              editName.c_str(), message.type.c_str(),
                              quoted(message.text).c_str(),
                              quoted(fieldName).c_str(),
                              bare(field.value).c_str()));
      }
    }
  }
  failures.reset();
}

// The header line and every data line of the range.  True when every query
// ran to its end.
bool writeCsvLines(TextFile& file, db::Connection& db, const ReportOptions& options) {
  ErrorRecordRange range(db, options);
  std::string headers = "Record Number,";
  if (range.haveRecord()) {
    for (int i = 0; i < range.identifierCount(); ++i)
      headers += bare(range.records.text(2 * i + 1)) + ",";
  }
  headers += "Edit Name,Message Type,Reason for Failure,Field Name,Field Value";
  file.write(headers + "\n");

  for (; range.current(); range.next()) {
    const int recnum = range.records.integer(0);
    // The record number and the identifier values, each with its comma.
    std::string lineStart = std::to_string(static_cast<long long>(recnum) + 1) + ",";
    for (int i = 0; i < range.identifierCount(); ++i)
      lineStart += bare(range.records.text(2 * i + 2)) + ",";
    writeRecordFailures(file, range.failures, range.messages, range.fields,
                        recnum, lineStart);
  }
  return range.finish();
}

}  // namespace

int writeCsvReport(const char* errorDatabasePath, const ReportOptions& options) {
  const std::string name = options.reportFileName != nullptr
                               ? options.reportFileName
                               : "default_report.csv";
  // The database first: a file is not created, nor an earlier one of the
  // same name truncated, for a database that cannot be read.
  ReportDatabase db;
  if (!db.open(errorDatabasePath)) return 4;
  TextFile file;
  if (!openReportFile(file, name, errorDatabasePath)) return 2;
  const bool complete = writeCsvLines(file, db.connection(), options);
  return file.close() && complete ? 0 : 2;
}

}  // namespace quillark
