#include "runtime_debug.h"

#include <string_view>
#include <vector>

#include "runtime_compile.h"
#include "runtime_record.h"

namespace orven {

std::string traceEdit(const EditDef& def, const Layout& layout,
                      const char* record, const EffectiveOptions& options) {
  LoadedEdit edit;
  edit.def = def;
  compileEdit(layout, &edit);

  std::string buffer;
  loadRecord(record, static_cast<size_t>(layout.span), &buffer);
  std::vector<std::string_view> views;
  for (const FieldDef& field : layout.fields) {
    views.emplace_back(buffer.data() + field.start - 1,
                       static_cast<size_t>(field.length));
  }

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
    return out;
  }
  int number = 0;
  for (int index : edit.fields) {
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
