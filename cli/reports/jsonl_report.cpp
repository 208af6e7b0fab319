#include "cli/reports/jsonl_report.h"

#include <map>
#include <utility>
#include <vector>

#include "cli/reports/json_text.h"

namespace quillark_cli {

namespace {

// A number stored as text (column and field numbers) as a JSON number when
// it is one, otherwise as the text it is.
void appendNumberText(std::string* out, const std::string& text) {
  bool digits = !text.empty() && text.size() <= 15;
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  if (digits && !(text.size() > 1 && text[0] == '0'))
    out->append(text);
  else
    appendJsonString(out, text);
}

void appendMember(std::string* out, const char* name, const std::string& value) {
  out->append("\"").append(name).append("\":");
  appendJsonString(out, value);
}

void appendCount(std::string* out, const char* name, long long value, bool comma = true) {
  out->append("\"").append(name).append("\":").append(std::to_string(value));
  if (comma) out->push_back(',');
}

void appendEdit(std::string* out, const EditName& edit) {
  out->append("{");
  appendMember(out, "tag", edit.tag);
  out->push_back(',');
  appendMember(out, "name", edit.name);
  out->push_back(',');
  appendMember(out, "qualifier", edit.qualifier);
  out->append("}");
}

struct Totals {
  long long records = 0, failures = 0;
  std::map<std::string, long long> messagesByType;
};

std::string closingJson(const std::vector<std::pair<std::string, std::string>>& run,
                        const std::vector<EditTotals>& edits, const Totals& totals,
                        const std::string& encoding) {
  std::string out = "{\"kind\":\"summary\",\"run\":[";
  bool first = true;
  for (const auto& row : run) {
    out.append(first ? "[" : ",[");
    first = false;
    appendJsonString(&out, row.first);
    out.push_back(',');
    appendJsonString(&out, row.second);
    out.push_back(']');
  }
  out.append("],");
  appendCount(&out, "records", totals.records);
  appendCount(&out, "failures", totals.failures);
  out.append("\"messages\":{");
  first = true;
  for (const auto& type : totals.messagesByType) {
    if (!first) out.push_back(',');
    first = false;
    appendJsonString(&out, type.first);
    out.append(":").append(std::to_string(type.second));
  }
  out.append("},\"edits\":[");
  first = true;
  for (const EditTotals& t : edits) {
    out.append(first ? "{\"edit\":" : ",{\"edit\":");
    first = false;
    appendEdit(&out, t.edit);
    out.push_back(',');
    appendCount(&out, "error_records", t.errors);
    appendCount(&out, "error_messages", t.errorMessages);
    appendCount(&out, "warning_records", t.warns);
    appendCount(&out, "warning_messages", t.warningMessages);
    appendCount(&out, "skips", t.skips);
    out.append("\"skipped\":").append(t.skipped ? "true" : "false");
    out.append(",\"suppressed\":").append(t.suppressed ? "true" : "false");
    out.append(",\"syntax_error\":").append(t.syntaxError ? "true" : "false");
    out.push_back('}');
  }
  out.append("],");
  appendMember(&out, "encoding", encoding);
  out.append("}\n");
  return out;
}

}  // namespace

std::string problemsJson(const std::vector<RunProblem>& problems) {
  if (problems.empty()) return std::string();
  std::string out = "{\"kind\":\"problems\",\"problems\":[";
  for (size_t i = 0; i < problems.size(); ++i) {
    const RunProblem& p = problems[i];
    out.append(i > 0 ? ",{" : "{");
    appendMember(&out, "text", p.text);
    out.append(",\"occurrences\":").append(std::to_string(p.occurrences));
    out.append(",\"first_record\":")
        .append(p.firstRecord >= 0 ? std::to_string(recordNumber(p.firstRecord))
                                   : std::string("null"));
    out.push_back('}');
  }
  out.append("]}\n");
  return out;
}

std::string failureJson(const ErrorRecord& record, const FailedEdit& failure) {
  std::string out = "{\"kind\":\"failure\",";
  appendCount(&out, "record", record.number);
  // null, not {}: a run without identifier fields stores records whose
  // identifiers are rightly empty.
  if (!record.identifiersStored) {
    out.append("\"identifiers\":null,\"edit\":");
  } else {
    out.append("\"identifiers\":{");
    for (size_t i = 0; i < record.identifiers.size(); ++i) {
      if (i > 0) out.push_back(',');
      appendJsonString(&out, record.identifiers[i].first);
      out.push_back(':');
      appendJsonString(&out, record.identifiers[i].second);
    }
    out.append("},\"edit\":");
  }
  appendEdit(&out, failure.edit);
  out.append(",\"messages\":[");
  for (size_t i = 0; i < failure.messages.size(); ++i) {
    out.append(i > 0 ? ",{" : "{");
    appendMember(&out, "type", failure.messages[i].type);
    out.push_back(',');
    appendMember(&out, "text", failure.messages[i].text);
    out.push_back('}');
  }
  out.append("],\"fields\":[");
  for (size_t i = 0; i < failure.fields.size(); ++i) {
    const FailedField& f = failure.fields[i];
    out.append(i > 0 ? ",{" : "{");
    appendMember(&out, "title", f.title);
    out.push_back(',');
    appendMember(&out, "value", f.value);
    out.push_back(',');
    appendMember(&out, "type", f.type);
    out.append(",\"number\":");
    appendNumberText(&out, f.number);
    out.append(",\"column\":");
    appendNumberText(&out, f.column);
    out.push_back('}');
  }
  out.append("]}");
  return out;
}

bool writeJsonLines(const std::string& databasePath, const ReportOptions& options,
                    const std::string& out, std::string* error,
                    const HostReportSettings& settings) {
  quillark::db::ReportDatabase db;
  if (!openForReport(databasePath, out, &db, error)) return false;
  OutputFile file;
  if (!file.open(out, error)) return false;
  Totals totals;
  TextDecoder decoder(settings.encoding);
  FailureReader reader(db.connection(), options, &decoder);
  ErrorRecord record;
  while (reader.next(&record)) {
    ++totals.records;
    for (const FailedEdit& failure : record.failures) {
      ++totals.failures;
      for (const FailedMessage& m : failure.messages) ++totals.messagesByType[m.type];
      file.write(failureJson(record, failure));
      file.write("\n");
    }
  }
  std::vector<std::pair<std::string, std::string>> run;
  std::vector<EditTotals> edits;
  std::vector<RunProblem> problems;
  const bool read = reader.finish() && readRunInformation(db.connection(), &run, &decoder) &&
                    readEditTotals(db.connection(), &edits, &decoder) &&
                    readRunProblems(db.connection(), &problems, &decoder);
  if (read) {
    file.write(problemsJson(problems));
    file.write(closingJson(run, edits, totals, decoder.used()));
  }
  // A file without its closing object tells a reader that it is not whole.
  if (!file.close() || !read) {
    *error = read ? file.error() : readFailure(databasePath, db.connection());
    return false;
  }
  return true;
}

}  // namespace quillark_cli
