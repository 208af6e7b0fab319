#include "cli/commands/diagnostics.h"

#include <algorithm>

#include "cli/reports/json_text.h"

namespace quillark_cli {

namespace {

// Bytes of a logic line shown around the column of a finding; terminals are
// 80 columns wide and the excerpt is indented by four.
constexpr size_t kExcerptWidth = 72;

std::string position(int line, int column, bool severalLines) {
  if (column <= 0) return "";
  if (line > 0 && severalLines)
    return "at line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
  return "at column " + std::to_string(column) + ": ";
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

void appendNumberOrNull(std::string* out, int value) {
  *out += value > 0 ? std::to_string(value) : std::string("null");
}

void appendField(std::string* out, const char* name, const std::string& value) {
  *out += ",\"";
  *out += name;
  *out += "\":";
  appendJsonString(out, value);
}

}  // namespace

const char* severityName(Severity severity) {
  switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
  }
  return "error";
}

std::string Finding::line() const {
  const std::string text = findingText("", *this);
  return text.substr(0, text.find('\n'));
}

std::string Finding::where() const {
  if (!set.empty()) return edit.empty() ? set : set + "/" + edit;
  return subject;
}

std::string logicExcerpt(const std::string& logic, int line, int column) {
  if (line <= 0 || column <= 0) return "";
  size_t start = 0;
  for (int l = 1; l < line; ++l) {
    const size_t end = logic.find('\n', start);
    if (end == std::string::npos) return "";
    start = end + 1;
  }
  size_t end = logic.find('\n', start);
  if (end == std::string::npos) end = logic.size();
  if (end > start && logic[end - 1] == '\r') --end;
  const size_t at = std::min(start + static_cast<size_t>(column - 1), end);
  size_t from = start, to = end;
  if (end - start > kExcerptWidth) {
    from = at > start + kExcerptWidth / 2 ? at - kExcerptWidth / 2 : start;
    to = std::min(end, from + kExcerptWidth);
    if (to == end) from = std::max(start, end - kExcerptWidth);
    // Never cut inside a UTF-8 sequence.
    while (from > start && isContinuation(static_cast<unsigned char>(logic[from]))) --from;
    while (to < end && isContinuation(static_cast<unsigned char>(logic[to]))) ++to;
  }
  std::string shown = from > start ? "..." : "";
  size_t caret = shown.size();
  for (size_t i = from; i < to;) {
    const unsigned char c = static_cast<unsigned char>(logic[i]);
    // A character of several bytes takes one column on the screen; a byte
    // that starts no UTF-8 character (a Windows-1252 text) takes one too.
    const size_t n = std::max<size_t>(1, utf8SequenceLength(std::string_view(logic).substr(i, to - i)));
    if (n == 1) shown += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    else shown.append(logic, i, n);
    if (i < at) ++caret;
    i += n;
  }
  if (to < end) shown += "...";
  return "    " + shown + "\n    " + std::string(caret, ' ') + "^\n";
}

std::string findingText(const std::string& file, const Finding& f) {
  const bool severalLines = f.logic.find('\n') != std::string::npos;
  std::string out = file.empty() ? "" : file + ": ";
  out += f.where() + ": " + severityName(f.severity) + ": " +
         position(f.logicLine, f.logicColumn, severalLines) + f.text;
  if (f.showLayout && !f.layout.empty()) out += " (layout " + f.layout + ")";
  if (!f.table.empty()) out += " [" + f.table + (f.key.empty() ? "" : " " + f.key) + "]";
  out += "\n";
  out += logicExcerpt(f.logic, f.logicLine, f.logicColumn);
  for (const FindingNote& note : f.notes)
    out += "  note: " + position(note.line, note.column, severalLines) + note.text + "\n";
  return out;
}

std::string findingJson(const std::string& file, const Finding& f) {
  std::string out = "{\"file\":";
  appendJsonString(&out, file);
  appendField(&out, "severity", severityName(f.severity));
  appendField(&out, "kind", f.kind);
  appendField(&out, "set", f.set);
  appendField(&out, "edit", f.edit);
  appendField(&out, "subject", f.subject);
  appendField(&out, "layout", f.layout);
  out += ",\"line\":";
  appendNumberOrNull(&out, f.logicColumn > 0 ? std::max(f.logicLine, 1) : 0);
  out += ",\"column\":";
  appendNumberOrNull(&out, f.logicColumn);
  appendField(&out, "text", f.text);
  out += ",\"notes\":[";
  for (size_t i = 0; i < f.notes.size(); ++i) {
    const FindingNote& note = f.notes[i];
    out += i == 0 ? "{\"line\":" : ",{\"line\":";
    appendNumberOrNull(&out, note.column > 0 ? std::max(note.line, 1) : 0);
    out += ",\"column\":";
    appendNumberOrNull(&out, note.column);
    appendField(&out, "text", note.text);
    out += "}";
  }
  out += "]";
  appendField(&out, "table", f.table);
  appendField(&out, "key", f.key);
  out += "}";
  return out;
}

std::string countLine(int errors, int warnings, int notes) {
  const auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return count(errors, "error", "errors") + ", " + count(warnings, "warning", "warnings") + ", " +
         count(notes, "note", "notes");
}

}  // namespace quillark_cli
