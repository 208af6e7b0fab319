/*
 * Builds the trace from a private LoadedEdit and a private record buffer, so tracing changes
 * neither the counters of loaded edits nor the record a runtime last ran. The edit is compiled
 * once to be evaluated and a second time to collect diagnostics. An edit that did not compile ends
 * after its reason and diagnostics; one that did goes on to its field values and, on failure, its
 * messages.
 */
#include "runtime_debug.h"

#include <string_view>
#include <vector>

#include "logic/compiler.h"
#include "runtime_compile.h"
#include "runtime_record.h"

namespace orven {

namespace {

// A text on one line of the trace: line ends inside it are written as \n
// and \r.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Without a position the line reads "Error: text"; with one, the place goes before the colon, as
// in "Error at column 7: text".
std::string placed(const char* what, const std::string& logic, std::size_t pos,
                   const std::string& text) {
  std::string line = what;
  if (pos != logic::kNoPosition) line += " at " + logic::describePosition(logic, pos);
  return line + ": " + oneLine(text) + "\n";
}

// The lines of every diagnostic of the logic against the layout, each
// followed by its notes.
std::string diagnosticLines(const EditDef& def, const Layout& layout) {
  // Names and lengths are pushed together in layout order, so one index means the same field in
  // both lists and in findFieldIndex.
  LogicCheck check;
  for (const FieldDef& field : layout.fields) {
    check.fieldNames.push_back(field.name);
    check.fieldLengths.push_back(field.length);
  }
  // compileEdit passes no LogicCheck, hence this separate compile. Its status and message are
  // ignored; only the collected diagnostics matter.
  EditLogic scratch;
  std::string message;
  scratch.compile(
      def.logic, [&layout](std::string_view name) { return findFieldIndex(layout, name); },
      &message, &check);
  std::string out;
  for (const logic::Diagnostic& d : check.diagnostics) {
    out += placed(d.severity == logic::Severity::Error ? "Error" : "Warning", def.logic, d.pos,
                  d.text);
    for (const logic::DiagnosticNote& note : d.notes)
      out += placed("Note", def.logic, note.pos, note.text);
  }
  return out;
}

}  // namespace

std::string traceEdit(const EditDef& def, const Layout& layout,
                      const char* record, const EffectiveOptions& options) {
  LoadedEdit edit;
  edit.def = def;
  compileEdit(layout, &edit);

  std::string buffer;
  loadRecord(record, static_cast<size_t>(layout.span), &buffer);
  std::vector<std::string_view> views;
  // Start positions count from 1: start 5 with length 3 views offsets 4 to 6. The padding to
  // layout.span is what keeps the views of a short record inside the buffer, which must not change
  // while they are in use.
  for (const FieldDef& field : layout.fields) {
    views.emplace_back(buffer.data() + field.start - 1,
                       static_cast<size_t>(field.length));
  }

  // Stands unless the status turns out to be UnknownField or Ok.
  const char* result = "SYNTAX ERROR";
  bool passed = true;
  if (edit.status == EditLogic::Status::UnknownField) result = "SKIPPED";
  if (edit.status == EditLogic::Status::Ok) {
    passed = edit.program.evaluate(views.data(), options.eval);
    result = passed ? "PASS" : "FAIL";
  }

  std::string out = "Edit " + def.tag + " (" + def.name + ") on layout " +
                    layout.tag + ": " + result + "\n";
  out += "Logic: " + def.logic + "\n";
  if (edit.status != EditLogic::Status::Ok) {
    out += "Reason: " + edit.compileMessage + "\n";
    return out + diagnosticLines(def, layout);
  }
  out += diagnosticLines(def, layout);
  int number = 0;
  for (int index : edit.fields) {
    // The index from the compiled edit selects both the layout field and its view, so views must
    // stay in layout order.
    const FieldDef& field = layout.fields[index];
    out += "Field " + std::to_string(++number) + ": " + field.name +
           " (position " + std::to_string(field.start) + ", length " +
           std::to_string(field.length) + ", type " + field.dataType +
           ") = '" + std::string(views[index]) + "'\n";
  }
  if (!passed) {
    if (def.messages.empty()) out += "Message E: " + edit.defaultMessage + "\n";
    for (const EditMessage& message : def.messages) {
      out += "Message " + message.type + ": " + message.text + "\n";
    }
  }
  return out;
}

}  // namespace orven
