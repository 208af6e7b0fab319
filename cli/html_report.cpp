#include "cli/html_report.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/failure_reader.h"
#include "cli/json_text.h"
#include "cli/output_file.h"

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
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  std::unordered_map<std::string, int> map_;
  std::vector<std::string> keys_;
};

struct PageData {
  Dictionary edits;     // display text
  Dictionary messages;  // type, NUL, text
  Dictionary fields;    // title, NUL, number, NUL, type
  std::vector<std::string> identifierTitles;  // of the first record
  std::vector<std::string> chunks;            // JSON arrays of records
  long long records = 0, failures = 0;
  long long recordsWithoutIdentifiers = 0;
  std::vector<RunProblem> problems;
  std::vector<long long> editRecords;    // by edit: records it failed on
  std::vector<long long> fieldFailures;  // by field: failures naming it
  std::vector<std::pair<std::string, std::string>> runInformation;
  std::vector<EditTotals> editTotals;
};

// Adds one to the counter at `index`, growing the vector with zeros when the index is new.
// Dictionary indexes are handed out in sequence, so the counters stay parallel to the dictionary's
// keys.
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
}

// One record as [number, [identifier values] or null when they were not
// stored, [failures]], each failure as
// [edit, [messages], [[field, value], ...]].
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
  for (size_t i = 0; i < record.failures.size(); ++i) {
    if (i > 0) out->push_back(',');
    appendFailureJson(data, record.failures[i], &seen, out);
  }
  out->append("]]");
  data->failures += static_cast<long long>(record.failures.size());
}

// Everything the page shows, read in one pass; false when a query failed.
bool readPageData(quillark::db::Connection& db, const ReportOptions& options,
                  PageData* data) {
  FailureReader reader(db, options);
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
  return reader.finish() && readRunInformation(db, &data->runInformation) &&
         readEditTotals(db, &data->editTotals) && readRunProblems(db, &data->problems);
}

// Returns `text` escaped for HTML. Names, titles and messages can hold characters such as < and &,
// so they go through here before being joined to markup; a string that already contains tags must
// not.
std::string html(const std::string& text) {
  std::string out;
  appendHtmlText(&out, text);
  return out;
}

// At most `limit` characters of `text` (a byte that is no character counts
// as one), with an ellipsis when cut.
std::string shortened(const std::string& text, size_t limit) {
  // The step is at least one byte, so the loop advances even where no valid sequence starts. A
  // text of exactly `limit` characters ends with `at` at its size and comes back without the
  // ellipsis.
  size_t at = 0;
  for (size_t chars = 0; at < text.size() && chars < limit; ++chars)
    at += std::max<size_t>(1, utf8SequenceLength(std::string_view(text).substr(at)));
  return at >= text.size() ? text : text.substr(0, at) + "\xE2\x80\xA6";
}

// The problems the run met, ahead of everything else: a report whose
// records look clean may come from a run that checked little or nothing.
std::string problemsSection(const PageData& data) {
  if (data.problems.empty()) return std::string();
  std::string out =
      "<section id=\"problems\"><h2>Run problems</h2><table class=\"problems\"><thead><tr>"
      "<th>Problem</th><th>Times</th><th>First record</th></tr></thead><tbody>";
  for (const RunProblem& p : data.problems)
    out += "<tr><td>" + html(p.text) + "</td><td class=\"n\">" +
           std::to_string(p.occurrences) + "</td><td class=\"n\">" +
           (p.firstRecord > 0 ? std::to_string(p.firstRecord) : std::string("&ndash;")) +
           "</td></tr>";
  return out + "</tbody></table></section>\n";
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
  // Sorts indexes instead of the counts themselves, so that each bar can still find its label and
  // edit number afterwards. `labels` must have at least as many entries as `counts`.
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return counts[a] > counts[b]; });
  if (order.size() > static_cast<size_t>(limit)) order.resize(limit);
  std::vector<Bar> bars;
  for (int i : order) bars.push_back({labels[i], counts[i], edits ? i : -1});
  return bars;
}

std::string barChart(const char* id, const char* caption, const std::vector<Bar>& bars) {
  const int rowHeight = 24, labelWidth = 330, barWidth = 300;
  const int height = std::max<int>(1, static_cast<int>(bars.size())) * rowHeight + 8;
  std::string out = std::string("<figure class=\"chart\" id=\"") + id + "\"><figcaption>" +
                    caption + "</figcaption>";
  if (bars.empty()) return out + "<p class=\"none\">No failures.</p></figure>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" viewBox=\"0 0 720 " +
         std::to_string(height) + "\">";
  const long long largest = std::max<long long>(1, bars.front().value);
  for (size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    const int y = static_cast<int>(i) * rowHeight + 4;
    const long long width = std::max<long long>(2, bar.value * barWidth / largest);
    std::string g = "<g class=\"bar\"><title>" + html(bar.label) + ": " +
                    std::to_string(bar.value) + "</title><text class=\"label\" x=\"" +
                    std::to_string(labelWidth - 8) + "\" y=\"" + std::to_string(y + 16) +
                    "\" text-anchor=\"end\">" + html(shortened(bar.label, 44)) +
                    "</text><rect x=\"" + std::to_string(labelWidth) + "\" y=\"" +
                    std::to_string(y + 3) + "\" width=\"" + std::to_string(width) +
                    "\" height=\"16\"/><text class=\"value\" x=\"" +
                    std::to_string(labelWidth + width + 6) + "\" y=\"" +
                    std::to_string(y + 16) + "\">" + std::to_string(bar.value) + "</text></g>";
    if (bar.edit >= 0)
      g = "<a href=\"#failures\" class=\"edit-link\" data-edit=\"" + std::to_string(bar.edit) +
          "\">" + g + "</a>";
    out += g;
  }
  return out + "</svg></figure>\n";
}

std::string chartsSection(const PageData& data) {
  std::vector<std::string> fieldLabels;
  for (const std::string& key : data.fields.keys()) {
    // Takes apart the key that appendFailureJson built: title "AGE", number "12" and type "N"
    // become the label "AGE (12)". The type keeps two otherwise equal fields apart but is not
    // shown.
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
    out += "<td class=\"n\">" + std::to_string(v) + "</td>";
  return out;
}

std::string summarySection(PageData* data) {
  std::string out =
      "<section id=\"summary\"><h2>Edit summary</h2><table class=\"summary\"><thead><tr>"
      "<th>Edit</th><th>Error records</th><th>Error messages</th><th>Warning records</th>"
      "<th>Warning messages</th><th>Skips</th><th>Note</th></tr></thead><tbody>";
  EditTotals totals;
  for (const EditTotals& t : data->editTotals) {
    std::string note;
    if (t.skipped) note += "names a field the layout lacks; ";
    if (t.suppressed) note += "suppressed; ";
    if (t.syntaxError) note += "syntax error; ";
    const bool normal = note.empty();
    if (!normal) note.resize(note.size() - 2);
    std::string name = html(t.edit.display);
    const std::vector<std::string>& edits = data->edits.keys();
    if (std::find(edits.begin(), edits.end(), t.edit.display) != edits.end())
      name = "<a href=\"#failures\" class=\"edit-link\" data-edit=\"" +
             std::to_string(data->edits.index(t.edit.display)) + "\">" + name + "</a>";
    out += std::string("<tr") + (normal ? "" : " class=\"abnormal\"") + "><td>" + name +
           "</td>" + countCells(t) + "<td>" + html(note) + "</td></tr>";
    if (!normal) continue;
    totals.errors += t.errors;
    totals.errorMessages += t.errorMessages;
    totals.warns += t.warns;
    totals.warningMessages += t.warningMessages;
    totals.skips += t.skips;
  }
  return out + "</tbody><tfoot><tr><th>Totals</th>" + countCells(totals) +
         "<td></td></tr></tfoot></table></section>\n";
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
                    ",\"failures\":" + std::to_string(data.failures) + ",\"identifiers\":";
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
  std::string counts = std::to_string(data->records) + " records with failed edits, " +
                       std::to_string(data->failures) + " failed edits";
  if (data->recordsWithoutIdentifiers > 0)
    counts += "; " + std::to_string(data->recordsWithoutIdentifiers) +
              " of the records only with warnings, their identifiers not stored";
  file->write("<p class=\"counts\">" + counts + "</p></header>\n");
  file->write(problemsSection(*data));
  file->write(runSection(*data, options));
  file->write(chartsSection(*data));
  file->write(summarySection(data));
  file->write(kFailureSection);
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

bool writeHtmlReport(const std::string& databasePath, const ReportOptions& options,
                     const std::string& out, std::string* error) {
  quillark::ReportDatabase db;
  if (!openForReport(databasePath, out, &db, error)) return false;
  PageData data;
  if (!readPageData(db.connection(), options, &data)) {
    *error = readFailure(databasePath, db.connection());
    return false;
  }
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
