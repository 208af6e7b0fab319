#include "cli/reports/html_report.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/reports/edit_details.h"
#include "cli/reports/failure_reader.h"
#include "cli/reports/json_text.h"
#include "cli/reports/output_file.h"
#include "platform/platform.h"

namespace quillark_cli {

namespace {

// Texts numbered in the order first seen, so that the page carries each
// edit, message and field description once and the failures refer to them.
class Dictionary {
 public:
  int index(const std::string& key) {
    auto found = map_.emplace(key, static_cast<int>(keys_.size()));
    if (found.second) keys_.push_back(key);
    return found.first->second;
  }
  // The index of `key`, or -1 when it was never seen.
  int find(const std::string& key) const {
    auto found = map_.find(key);
    return found == map_.end() ? -1 : found->second;
  }
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  std::unordered_map<std::string, int> map_;
  std::vector<std::string> keys_;
};

struct PageData {
  Dictionary edits;     // display text
  Dictionary messages;  // type, NUL, text
  Dictionary fields;    // title, NUL, number, NUL, type
  std::vector<std::string> identifierTitles;  // of the first record that has them
  std::vector<std::string> chunks;            // JSON arrays of records
  long long records = 0, failures = 0, messageRefs = 0, fieldRefs = 0;
  long long recordsWithoutIdentifiers = 0;
  long long recordsWithErrors = 0, recordsWithWarnings = 0;
  long long processed = -1;  // "Processed Records" of the run; -1 when not stored
  std::vector<long long> editRecords;    // by edit: records it failed on
  std::vector<long long> fieldFailures;  // by field: failures naming it
  std::vector<std::pair<std::string, std::string>> runInformation;
  std::vector<EditTotals> editTotals;
  std::vector<RunProblem> problems;
  std::map<std::string, EditDetail> details;  // from the metafile, by display text
  std::string encoding;                       // what the decoder used
};

void count(std::vector<long long>* counts, int index) {
  if (static_cast<size_t>(index) >= counts->size()) counts->resize(index + 1, 0);
  ++(*counts)[index];
}

void appendFailureJson(PageData* data, const FailedEdit& failure, std::vector<int>* seen,
                       std::string* out) {
  const int edit = data->edits.index(failure.edit.display);
  if (std::find(seen->begin(), seen->end(), edit) == seen->end()) {
    seen->push_back(edit);
    count(&data->editRecords, edit);
  }
  *out += "[" + std::to_string(edit) + ",[";
  for (size_t i = 0; i < failure.messages.size(); ++i) {
    const FailedMessage& m = failure.messages[i];
    if (i > 0) out->push_back(',');
    out->append(std::to_string(data->messages.index(m.type + '\0' + m.text)));
  }
  out->append("],[");
  for (size_t i = 0; i < failure.fields.size(); ++i) {
    const FailedField& f = failure.fields[i];
    const int field = data->fields.index(f.title + '\0' + f.number + '\0' + f.type);
    count(&data->fieldFailures, field);
    out->append(i > 0 ? ",[" : "[").append(std::to_string(field)).push_back(',');
    appendJsonString(out, f.value, true);
    out->push_back(']');
  }
  out->append("]]");
  data->messageRefs += static_cast<long long>(failure.messages.size());
  data->fieldRefs += static_cast<long long>(failure.fields.size());
}

// One record as [number, [identifier values] or null when they were not
// stored, [failures]], each failure as [edit, [messages], [[field, value],
// ...]].
void appendRecordJson(PageData* data, const ErrorRecord& record, std::string* out) {
  out->append(out->size() > 1 ? ",[" : "[").append(std::to_string(record.number));
  if (!record.identifiersStored) {
    out->append(",null,[");
    ++data->recordsWithoutIdentifiers;
  } else {
    out->append(",[");
    for (size_t i = 0; i < record.identifiers.size(); ++i) {
      if (i > 0) out->push_back(',');
      appendJsonString(out, record.identifiers[i].second, true);
    }
    out->append("],[");
  }
  std::vector<int> seen;
  bool error = false, warning = false;
  for (size_t i = 0; i < record.failures.size(); ++i) {
    if (i > 0) out->push_back(',');
    appendFailureJson(data, record.failures[i], &seen, out);
    for (const FailedMessage& m : record.failures[i].messages) {
      error = error || m.type == "E";
      warning = warning || m.type == "W";
    }
  }
  out->append("]]");
  data->failures += static_cast<long long>(record.failures.size());
  data->recordsWithErrors += error ? 1 : 0;
  data->recordsWithWarnings += warning ? 1 : 0;
}

// The stored "Processed Records" count, when it is one.
long long processedRecords(const std::vector<std::pair<std::string, std::string>>& rows) {
  for (const auto& row : rows) {
    if (row.first != "Processed Records") continue;
    const std::string& v = row.second;
    if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos)
      return -1;
    return std::strtoll(v.c_str(), nullptr, 10);
  }
  return -1;
}

// Everything the page shows, read in one pass; false when a query failed.
bool readPageData(quillark::db::Connection& db, const ReportOptions& options,
                  TextDecoder* decoder, PageData* data) {
  FailureReader reader(db, options, decoder);
  ErrorRecord record;
  std::string chunk = "[";
  while (reader.next(&record)) {
    if (data->identifierTitles.empty() && record.identifiersStored)
      for (const auto& id : record.identifiers) data->identifierTitles.push_back(id.first);
    appendRecordJson(data, record, &chunk);
    if (++data->records % kHtmlChunkRecords == 0) {
      data->chunks.push_back(chunk + "]");
      chunk = "[";
    }
  }
  if (chunk.size() > 1) data->chunks.push_back(chunk + "]");
  const bool read = reader.finish() && readRunInformation(db, &data->runInformation, decoder) &&
                    readEditTotals(db, &data->editTotals, decoder) &&
                    readRunProblems(db, &data->problems, decoder);
  data->processed = processedRecords(data->runInformation);
  return read;
}

std::string html(const std::string& text) {
  std::string out;
  appendHtmlText(&out, text);
  return out;
}

// At most `limit` characters of `text` (a byte that is no character counts
// as one), with an ellipsis when cut.
std::string shortened(const std::string& text, size_t limit) {
  size_t at = 0;
  for (size_t chars = 0; at < text.size() && chars < limit; ++chars)
    at += std::max<size_t>(1, utf8SequenceLength(std::string_view(text).substr(at)));
  return at >= text.size() ? text : text.substr(0, at) + "\xE2\x80\xA6";
}

// "8.3 %" of `total`; "<0.1 %" for a share too small to show; empty when
// the total is not known.
std::string share(long long part, long long total) {
  if (total <= 0 || part < 0) return std::string();
  const double percent = 100.0 * static_cast<double>(part) / static_cast<double>(total);
  if (part > 0 && percent < 0.05) return "<0.1 %";
  const long long tenths = static_cast<long long>(percent * 10.0 + 0.5);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " %";
}

std::string figure(const char* cls, long long value, const std::string& what,
                   const std::string& shareText) {
  std::string out = std::string("<li") + (cls[0] != '\0' ? std::string(" class=\"") + cls + "\"" : "") +
                    "><span class=\"figure\">" + groupedNumber(value) + "</span>" + what;
  if (!shareText.empty()) out += "<span class=\"share\">" + html(shareText) + "</span>";
  return out + "</li>";
}

// Why an edit of the summaries did not run as written; empty when it did.
std::string notRunReason(const EditTotals& t) {
  if (t.syntaxError) return "syntax error";
  if (t.skipped) return "names a field the layout lacks";
  return std::string();
}

std::string problemsTable(const PageData& data) {
  std::string out =
      "<h3 class=\"problems\">Run problems</h3><div class=\"scroll\"><table class=\"problems\">"
      "<thead><tr><th>Problem</th><th class=\"n\">Times</th><th class=\"n\">First record</th>"
      "</tr></thead><tbody>";
  for (const RunProblem& p : data.problems)
    out += "<tr><td>" + html(p.text) + "</td><td class=\"n\">" + groupedNumber(p.occurrences) +
           "</td><td class=\"n\">" +
           (p.firstRecord >= 0 ? groupedNumber(recordNumber(p.firstRecord)) : std::string("&ndash;")) +
           "</td></tr>";
  return out + "</tbody></table></div>";
}

// The first thing on the page: what was checked, what failed, and whatever
// makes the rest less than the whole truth (the run's problems, edits that
// did not run).
std::string verdictSection(const PageData& data) {
  std::vector<const EditTotals*> notRun;
  for (const EditTotals& t : data.editTotals)
    if (!notRunReason(t).empty()) notRun.push_back(&t);
  std::string line;
  bool bad = true;
  if (!data.problems.empty())
    line = "The run met problems: its results may be incomplete.";
  else if (!notRun.empty())
    line = "Some edits did not run: records were not checked against them.";
  else if (data.records == 0)
    line = "No record failed an edit.", bad = false;
  else
    line = groupedNumber(data.records) + (data.records == 1 ? " record" : " records") +
           " failed edits.";
  std::string out = "<section id=\"verdict\"><h2>Verdict</h2><p class=\"verdict-line" +
                    std::string(bad ? " bad" : "") + "\">" + html(line) + "</p>";
  out += "<ul class=\"figures\">";
  if (data.processed >= 0) out += figure("", data.processed, " records checked", "");
  out += figure("errors", data.recordsWithErrors, " records with errors",
                share(data.recordsWithErrors, data.processed));
  out += figure("warnings", data.recordsWithWarnings, " records with warnings",
                share(data.recordsWithWarnings, data.processed));
  out += figure("", data.failures, " failed edits", "");
  out += "</ul>";
  if (data.recordsWithoutIdentifiers > 0)
    out += "<p class=\"counts\">" + groupedNumber(data.recordsWithoutIdentifiers) +
           " of the records only with warnings, their identifiers not stored.</p>";
  if (!data.problems.empty()) out += problemsTable(data);
  if (!notRun.empty()) {
    out += "<h3 class=\"not-run\">Edits that did not run</h3><ul class=\"not-run\">";
    for (const EditTotals* t : notRun)
      out += "<li>" + html(t->edit.display) + ": " + html(notRunReason(*t)) + "</li>";
    out += "</ul>";
  }
  return out + "</section>\n";
}

std::string runSection(const PageData& data, const ReportOptions& options) {
  std::string out = "<section id=\"run\"><h2>Run information</h2><table class=\"kv\">";
  for (const auto& row : data.runInformation)
    out += "<tr><th>" + html(row.first) + "</th><td>" + html(row.second) + "</td></tr>";
  // In long long: the options are ints, and a range up to INT_MAX is legal.
  const long long first = options.firstErrorRecord, last = options.lastErrorRecord;
  if (first > 0 || last >= 0)
    out += "<tr><th>Records shown</th><td>" + std::to_string(std::max(0LL, first) + 1) +
           " to " + (last >= 0 ? std::to_string(last + 1) : std::string("the last")) +
           "</td></tr>";
  out += "<tr><th>Texts read as</th><td id=\"encoding\">" + html(data.encoding) + "</td></tr>";
  return out + "</table></section>\n";
}

struct Bar {
  std::string label;
  long long value;
  int edit;  // the edit the bar leads to, or -1
};

// The `limit` largest of `counts` (ties in first-seen order) as bars.
std::vector<Bar> topBars(const std::vector<long long>& counts,
                         const std::vector<std::string>& labels, int limit, bool edits) {
  std::vector<int> order(counts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return counts[a] > counts[b]; });
  if (order.size() > static_cast<size_t>(limit)) order.resize(limit);
  std::vector<Bar> bars;
  for (int i : order) bars.push_back({labels[i], counts[i], edits ? i : -1});
  return bars;
}

// Bars of HTML rather than a drawing, so that their labels keep the size
// of the page's text at every width.
std::string barChart(const char* id, const char* caption, const std::vector<Bar>& bars) {
  std::string out = std::string("<figure class=\"chart\" id=\"") + id + "\"><figcaption>" +
                    caption + "</figcaption>";
  if (bars.empty()) return out + "<p class=\"none\">No failures.</p></figure>\n";
  out += "<ol class=\"bars\">";
  const long long largest = std::max<long long>(1, bars.front().value);
  for (const Bar& bar : bars) {
    const long long permille =
        static_cast<long long>(1000.0 * static_cast<double>(bar.value) / static_cast<double>(largest));
    const std::string inner =
        "<span class=\"label\">" + html(shortened(bar.label, 60)) +
        "</span><span class=\"track\"><span class=\"bar\" style=\"width:" +
        std::to_string(permille / 10) + "." + std::to_string(permille % 10) +
        "%\"></span></span><span class=\"value\">" + groupedNumber(bar.value) + "</span>";
    out += "<li title=\"" + html(bar.label) + ": " + groupedNumber(bar.value) + "\">";
    if (bar.edit >= 0)
      out += "<a href=\"#failures\" class=\"edit-link\" data-edit=\"" +
             std::to_string(bar.edit) + "\">" + inner + "</a>";
    else
      out += "<div>" + inner + "</div>";
    out += "</li>";
  }
  return out + "</ol></figure>\n";
}

std::string chartsSection(const PageData& data) {
  std::vector<std::string> fieldLabels;
  for (const std::string& key : data.fields.keys()) {
    const size_t cut = key.find('\0');
    const size_t typeCut = key.find('\0', cut + 1);
    fieldLabels.push_back(key.substr(0, cut) + " (" + key.substr(cut + 1, typeCut - cut - 1) + ")");
  }
  return "<section id=\"charts\"><h2>What fails most</h2><div class=\"charts\">" +
         barChart("chart-edits", "Edits by failed records",
                  topBars(data.editRecords, data.edits.keys(), 12, true)) +
         barChart("chart-fields", "Fields by failures",
                  topBars(data.fieldFailures, fieldLabels, 12, false)) +
         "</div></section>\n";
}

std::string countCells(const EditTotals& t) {
  std::string out;
  for (long long v : {t.errors, t.errorMessages, t.warns, t.warningMessages, t.skips})
    out += "<td class=\"n\">" + groupedNumber(v) + "</td>";
  return out;
}

long long sum(long long a, long long b) {
  long long s;
  return __builtin_add_overflow(a, b, &s) ? std::numeric_limits<long long>::max() : s;
}

std::string summarySection(const PageData& data) {
  std::string out =
      "<section id=\"summary\"><h2>Edit summary</h2><div class=\"scroll\"><table "
      "class=\"summary\"><thead><tr><th>Edit</th><th class=\"n\">Records failed</th>"
      "<th class=\"n\">Share</th><th class=\"n\">Error records</th><th class=\"n\">Error "
      "messages</th><th class=\"n\">Warning records</th><th class=\"n\">Warning messages</th>"
      "<th class=\"n\">Skips</th><th>Note</th></tr></thead><tbody>";
  EditTotals totals;
  long long failedRecords = 0;
  for (const EditTotals& t : data.editTotals) {
    std::string note;
    if (t.skipped) note += "names a field the layout lacks; ";
    if (t.suppressed) note += "suppressed; ";
    if (t.syntaxError) note += "syntax error; ";
    const bool normal = note.empty();
    if (!normal) note.resize(note.size() - 2);
    std::string name = html(t.edit.display);
    const int edit = data.edits.find(t.edit.display);
    const long long records =
        edit >= 0 && static_cast<size_t>(edit) < data.editRecords.size() ? data.editRecords[edit] : 0;
    if (edit >= 0)
      name = "<a href=\"#failures\" class=\"edit-link\" data-edit=\"" + std::to_string(edit) +
             "\">" + name + "</a>";
    auto detail = data.details.find(t.edit.display);
    if (detail != data.details.end()) {
      if (!detail->second.description.empty())
        name += "<div class=\"desc\">" + html(detail->second.description) + "</div>";
      if (!detail->second.logic.empty())
        name += "<code class=\"logic\">" + html(detail->second.logic) + "</code>";
    }
    out += std::string("<tr") + (normal ? "" : " class=\"abnormal\"") + "><td>" + name +
           "</td><td class=\"n\">" + groupedNumber(records) + "</td><td class=\"n\">" +
           (normal ? html(share(records, data.processed)) : std::string()) + "</td>" +
           countCells(t) + "<td>" + html(note) +
           "</td></tr>";
    if (!normal) continue;
    failedRecords = sum(failedRecords, records);
    totals.errors = sum(totals.errors, t.errors);
    totals.errorMessages = sum(totals.errorMessages, t.errorMessages);
    totals.warns = sum(totals.warns, t.warns);
    totals.warningMessages = sum(totals.warningMessages, t.warningMessages);
    totals.skips = sum(totals.skips, t.skips);
  }
  return out + "</tbody><tfoot><tr><th>Totals</th><td class=\"n\">" +
         groupedNumber(failedRecords) + "</td><td></td>" + countCells(totals) +
         "<td></td></tr></tfoot></table></div></section>\n";
}

const char* const kFailureSection =
    "<section id=\"failures\"><h2>Failures</h2>"
    "<form id=\"filters\" onsubmit=\"return false\">"
    "<label>Edit <select id=\"filter-edit\"><option value=\"\">All edits</option></select></label>"
    "<label>Message type <select id=\"filter-type\"><option value=\"\">All types</option>"
    "<option value=\"E\">Error</option><option value=\"W\">Warning</option>"
    "<option value=\"M\">Message</option></select></label>"
    "<label>Text <input id=\"filter-text\" type=\"search\" placeholder=\"in messages, "
    "values, identifiers\"></label>"
    "<button type=\"button\" id=\"filter-clear\">Show all</button></form>"
    "<nav class=\"pager\"><button type=\"button\" id=\"page-prev\">&larr; Previous</button>"
    "<span id=\"status\">Loading&hellip;</span>"
    "<button type=\"button\" id=\"page-next\">Next &rarr;</button></nav>"
    "<p id=\"print-note\" class=\"print-only\"></p>"
    "<table class=\"failures\"><thead><tr><th>Record</th><th>Edit</th><th>Messages</th>"
    "<th>Fields</th></tr></thead><tbody id=\"failure-rows\"></tbody></table>"
    "<noscript><p>The list of failures needs JavaScript; the summary above does not."
    "</p></noscript></section>\n";

void appendJsonArray(std::string* out, const std::vector<std::string>& texts) {
  out->push_back('[');
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out->push_back(',');
    appendJsonString(out, texts[i], true);
  }
  out->push_back(']');
}

// The dictionaries and counts, split where they hold NULs.
std::string metaJson(const PageData& data) {
  std::string out = "{\"chunkRecords\":" + std::to_string(kHtmlChunkRecords) +
                    ",\"chunks\":" + std::to_string(data.chunks.size()) +
                    ",\"records\":" + std::to_string(data.records) +
                    ",\"failures\":" + std::to_string(data.failures) +
                    ",\"messageRefs\":" + std::to_string(data.messageRefs) +
                    ",\"fieldRefs\":" + std::to_string(data.fieldRefs) + ",\"identifiers\":";
  appendJsonArray(&out, data.identifierTitles);
  out += ",\"edits\":";
  appendJsonArray(&out, data.edits.keys());
  for (const char* name : {"messages", "fields"}) {
    out += std::string(",\"") + name + "\":[";
    const auto& keys = name[0] == 'm' ? data.messages.keys() : data.fields.keys();
    for (size_t i = 0; i < keys.size(); ++i) {
      std::vector<std::string> parts;
      size_t start = 0, cut;
      while ((cut = keys[i].find('\0', start)) != std::string::npos) {
        parts.push_back(keys[i].substr(start, cut - start));
        start = cut + 1;
      }
      parts.push_back(keys[i].substr(start));
      if (i > 0) out.push_back(',');
      appendJsonArray(&out, parts);
    }
    out.push_back(']');
  }
  return out + "}";
}

void writePage(OutputFile* file, const ReportOptions& options, PageData* data) {
  const std::string title = options.title != nullptr && options.title[0] != '\0'
                                ? options.title
                                : "Edit report";
  file->write("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
              "<title>" + html(title) + "</title><style>");
  file->write(kHtmlReportStyle);
  file->write("</style></head>\n<body><header><h1>" + html(title) + "</h1>");
  if (options.subtitle != nullptr && options.subtitle[0] != '\0')
    file->write("<p class=\"subtitle\">" + html(options.subtitle) + "</p>");
  file->write("<p class=\"counts\">" + groupedNumber(data->records) +
              " records with failed edits, " + groupedNumber(data->failures) +
              " failed edits</p></header>\n");
  file->write(verdictSection(*data));
  file->write(chartsSection(*data));
  file->write(summarySection(*data));
  file->write(kFailureSection);
  file->write(runSection(*data, options));
  file->write("<script type=\"application/json\" id=\"qk-meta\">" + metaJson(*data) +
              "</script>\n");
  for (size_t i = 0; i < data->chunks.size(); ++i) {
    file->write("<script type=\"application/json\" id=\"qk-chunk-" + std::to_string(i) + "\">");
    file->write(data->chunks[i]);
    file->write("</script>\n");
    std::string().swap(data->chunks[i]);
  }
  file->write("<script>");
  file->write(kHtmlReportScript);
  file->write("</script>\n</body></html>\n");
}

}  // namespace

std::string groupedNumber(long long value) {
  const bool negative = value < 0;
  // Digits of the magnitude, taken from the unsigned value so that the
  // smallest long long has one too.
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                          : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

bool writeHtmlReport(const std::string& databasePath, const ReportOptions& options,
                     const std::string& out, std::string* error,
                     const HostReportSettings& settings) {
  TextDecoder decoder(settings.encoding);
  PageData data;
  if (!settings.metafilePath.empty() && out != "-" &&
      quillark::platform::isSameFile(out.c_str(), settings.metafilePath.c_str())) {
    *error = "the report " + out + " would be written over the metafile";
    return false;
  }
  if (!settings.metafilePath.empty() &&
      !readEditDetails(settings.metafilePath, &decoder, &data.details, error))
    return false;
  quillark::db::ReportDatabase db;
  if (!openForReport(databasePath, out, &db, error)) return false;
  if (!readPageData(db.connection(), options, &decoder, &data)) {
    *error = readFailure(databasePath, db.connection());
    return false;
  }
  data.encoding = decoder.used();
  OutputFile file;
  if (!file.open(out, error)) return false;
  writePage(&file, options, &data);
  if (!file.close()) {
    *error = file.error();
    return false;
  }
  return true;
}

}  // namespace quillark_cli
