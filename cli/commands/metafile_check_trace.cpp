#include "cli/commands/metafile_check_trace.h"

#include <algorithm>
#include <cstring>

namespace quillark_cli {

namespace {

using quillark_host::EngineLibrary;

// The trace holds the logic, so its buffer grows with it; past this the
// engine is not asked again.
constexpr size_t kLargestTrace = size_t{1} << 28;

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool endsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// Reads digits at text[*at], moving past them.
bool readNumber(const std::string& text, size_t* at, int* value) {
  const size_t start = *at;
  long long v = 0;
  while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9' && v < 100000000)
    v = v * 10 + (text[(*at)++] - '0');
  *value = static_cast<int>(v);
  return *at > start;
}

bool debugTrace(const EngineLibrary& engine, int handle, const SetMember& edit,
                const std::string& layout, std::string* trace) {
  size_t size = std::max<size_t>(size_t{1} << 16, edit.logic.size() * 4 + 4096);
  for (;;) {
    std::vector<char> buffer(size, '\0');
    if (engine.Edit_DebugEdit(handle, edit.tag.c_str(), layout.c_str(), "", buffer.data(),
                              static_cast<int>(buffer.size())) != 0)
      return false;
    const size_t length = std::strlen(buffer.data());
    // A trace that fills the buffer may have been cut.
    if (length + 1 < size || size >= kLargestTrace) {
      trace->assign(buffer.data(), length);
      return true;
    }
    size *= 2;
  }
}

// A line "Error at column 7: text", "Warning: text", "Note at ...: text".
bool readDiagnosticLine(const std::string& line, const char* kind, int* l, int* c,
                        std::string* text) {
  if (!startsWith(line, kind)) return false;
  const std::string rest = line.substr(std::strlen(kind));
  *l = *c = 0;
  if (startsWith(rest, ": ")) {
    *text = rest.substr(2);
    return true;
  }
  return startsWith(rest, " ") && readPlace(rest.substr(1), l, c, text);
}

// The name in "unknown field 'NAME'", or "" for another text.
std::string unknownFieldName(const std::string& text) {
  const char* lead = "unknown field '";
  if (!startsWith(text, lead) || text.size() < std::strlen(lead) + 2 || text.back() != '\'')
    return "";
  return text.substr(std::strlen(lead), text.size() - std::strlen(lead) - 1);
}

bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto up = [](char c) {
             return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
           };
           return up(x) == up(y);
         });
}

// An unknown field that the metafile defines for other layouts: the edit is
// meant for them, and the engine skips it here.
void explainUnknownField(const Catalogue& catalogue, const LayoutInfo& layout, Finding* f) {
  const std::string name = unknownFieldName(f->text);
  if (name.empty()) return;
  const auto field = std::find_if(catalogue.fields.begin(), catalogue.fields.end(),
                                  [&](const MetafileField& m) { return sameName(m.name, name); });
  if (field == catalogue.fields.end()) return;
  f->severity = Severity::Warning;
  f->text = "field '" + name + "' is not in layout " + layout.tag + ": the edit is skipped there";
  std::string where = "EE_Fields PKey " + field->key + " defines " + field->name;
  if (field->layouts.empty()) {
    where += ", and no layout holds it";
  } else {
    where += ", which layout";
    if (field->layouts.size() > 1) where += "s";
    for (size_t i = 0; i < field->layouts.size(); ++i)
      where += (i == 0 ? " " : ", ") + field->layouts[i];
    where += field->layouts.size() > 1 ? " hold" : " holds";
  }
  f->notes.clear();
  f->notes.push_back({0, 0, where});
}

}  // namespace

bool readPlace(const std::string& text, int* line, int* column, std::string* rest) {
  size_t at = 0;
  *line = 0;
  if (startsWith(text, "at line ")) {
    at = 8;
    if (!readNumber(text, &at, line) || text.compare(at, 9, ", column ") != 0) return false;
    at += 9;
  } else if (startsWith(text, "at column ")) {
    at = 10;
  } else {
    return false;
  }
  if (!readNumber(text, &at, column)) return false;
  if (text.compare(at, 2, ": ") == 0) {
    *rest = text.substr(at + 2);
  } else if (at == text.size()) {
    rest->clear();
  } else {
    return false;
  }
  if (*line == 0) *line = 1;
  return true;
}

void traceEdit(const EngineLibrary& engine, int handle, const Catalogue& catalogue,
               const std::string& setTag, const SetMember& edit, const LayoutInfo& layout,
               std::vector<Finding>* findings) {
  Finding base;
  base.set = setTag;
  base.edit = edit.tag;
  base.logic = edit.logic;
  base.table = "EE_Edits";
  base.key = "PKey " + edit.editKey;
  std::string trace;
  if (!debugTrace(engine, handle, edit, layout.tag, &trace)) {
    Finding f = base;
    f.severity = Severity::Error;
    f.kind = "not checked";
    f.text = "the engine could not be asked about the edit: " + engineReason(engine);
    f.logic.clear();
    findings->push_back(std::move(f));
    return;
  }
  const std::string head = trace.substr(0, trace.find('\n'));
  const bool syntaxError = endsWith(head, ": SYNTAX ERROR");
  const bool skipped = endsWith(head, ": SKIPPED");
  // The logic may span lines and hold any text, so what follows it is
  // found by its known length, not by looking for lines.
  const std::string lead = head + "\nLogic: " + edit.logic + "\n";
  size_t from = lead.size();
  if (!startsWith(trace, lead.c_str())) {
    const size_t logicLine = trace.find("\nLogic: ");
    from = logicLine == std::string::npos ? trace.size() : trace.find('\n', logicLine + 1);
    from = from == std::string::npos ? trace.size() : from + 1;
  }
  std::vector<Finding> found;
  std::string reason;
  while (from < trace.size()) {
    size_t end = trace.find('\n', from);
    if (end == std::string::npos) end = trace.size();
    const std::string line = trace.substr(from, end - from);
    from = end + 1;
    int l = 0, c = 0;
    std::string text;
    if (startsWith(line, "Reason: ")) {
      reason = line.substr(8);
    } else if (readDiagnosticLine(line, "Error", &l, &c, &text) ||
               readDiagnosticLine(line, "Warning", &l, &c, &text)) {
      Finding f = base;
      f.severity = startsWith(line, "Error") ? Severity::Error : Severity::Warning;
      f.logicLine = l;
      f.logicColumn = c;
      f.text = text;
      found.push_back(std::move(f));
    } else if (readDiagnosticLine(line, "Note", &l, &c, &text) && !found.empty()) {
      found.back().notes.push_back({l, c, text});
    }
  }
  if (found.empty() && (syntaxError || skipped)) {
    // An engine that names only its first problem.
    Finding f = base;
    f.severity = Severity::Error;
    std::string rest;
    const char* lead = syntaxError ? "syntax error " : "";
    const std::string told = reason.compare(0, std::strlen(lead), lead) == 0
                                 ? reason.substr(std::strlen(lead))
                                 : reason;
    const size_t at = told.rfind(" at ");
    if (readPlace(told, &f.logicLine, &f.logicColumn, &rest)) {
      f.text = rest;
    } else if (at != std::string::npos && readPlace(told.substr(at + 1), &f.logicLine, &f.logicColumn, &rest) &&
               rest.empty()) {
      f.text = told.substr(0, at);
    } else {
      f.text = told.empty() ? std::string("the logic does not compile") : told;
    }
    found.push_back(std::move(f));
  }
  for (Finding& f : found) {
    f.kind = f.severity == Severity::Warning ? "constant logic" : "syntax error";
    if (!unknownFieldName(f.text).empty()) f.kind = "unknown field";
    explainUnknownField(catalogue, layout, &f);
    findings->push_back(std::move(f));
  }
}

}  // namespace quillark_cli
