// EditLogic joins the compiler, the field resolver and the evaluator.
#include "logic/edit_logic.h"

#include <algorithm>

#include "logic/compiler.h"
#include "logic/evaluator.h"
#include "logic/suggestions.h"

namespace orven {

namespace {

// The unknown fields among mentions, each an error with what it may have
// meant; the warnings go, since they assumed the fields were there.
void reportUnknownFields(const std::vector<logic::FieldMention>& mentions,
                         const EditLogic::FieldResolver& resolve, LogicCheck* check) {
  // Collected apart from the existing diagnostics, so that the warnings are dropped only if some
  // field really is unknown.
  std::vector<logic::Diagnostic> unknown;
  for (const logic::FieldMention& m : mentions) {
    // Without a resolver every mention counts as unknown.
    if (resolve && resolve(m.name) >= 0) continue;
    logic::Diagnostic d{logic::Severity::Error, m.pos, "unknown field '" + m.name + "'", {}};
    const std::string close = logic::closestName(m.name, check->fieldNames);
    if (!close.empty())
      d.notes.push_back(logic::DiagnosticNote{logic::kNoPosition, "did you mean '" + close + "'?"});
    unknown.push_back(std::move(d));
  }
  if (unknown.empty()) return;
  std::vector<logic::Diagnostic>& all = check->diagnostics;
  all.erase(std::remove_if(all.begin(), all.end(),
                           [](const logic::Diagnostic& d) {
                             return d.severity == logic::Severity::Warning;
                           }),
            all.end());
  // Appended after the syntax errors, in order of first mention.
  for (logic::Diagnostic& d : unknown) all.push_back(std::move(d));
}

}  // namespace

// Both members are emptied first and filled only on success, so a failed compile never leaves the
// previous program behind. The new program is built in a local until every field is resolved.
EditLogic::Status EditLogic::compile(std::string_view logic,
                                     const FieldResolver& resolve,
                                     std::string* message, LogicCheck* check) {
  program_ = logic::Program();
  fieldsUsed_.clear();
  logic::Program program;
  std::vector<logic::FieldMention> mentions;
  logic::LogicAnalysis analysis;
  if (check != nullptr) {
    // Returns -1 for an unresolved name or an index beyond fieldLengths, which stops the analysis
    // from judging by length.
    analysis.fieldLength = [&](std::string_view name) {
      const int index = resolve ? resolve(name) : -1;
      return index >= 0 && static_cast<std::size_t>(index) < check->fieldLengths.size()
                 ? check->fieldLengths[static_cast<std::size_t>(index)]
                 : -1;
    };
  }
  const bool parsed = logic::compileLogic(logic, &program, &mentions, message,
                                          check != nullptr ? &analysis : nullptr);
  // Runs before the parse result is examined, so unknown fields are reported alongside syntax
  // errors. The move must come first, because reportUnknownFields edits check->diagnostics.
  if (check != nullptr) {
    check->diagnostics = std::move(analysis.diagnostics);
    reportUnknownFields(mentions, resolve, check);
  }
  if (!parsed) return Status::SyntaxError;
  // Mentions come in order of first appearance, so the first unknown one is
  // the one the author meets first reading the logic.
  std::vector<int> indexes;
  indexes.reserve(mentions.size());
  for (const logic::FieldMention& m : mentions) {
    const int index = resolve ? resolve(m.name) : -1;
    if (index < 0) {
      if (message)
        *message = "unknown field '" + m.name + "' at " +
                   logic::describePosition(logic, m.pos);
      return Status::UnknownField;
    }
    // Keeps indexes parallel to mentions: entry k is the field index of mention k.
    indexes.push_back(index);
  }
  // Operands still hold places in the mention list. If mentions 0 and 1 resolve to fields 7 and 3,
  // an operand of 1 becomes 3. Each operand must be rewritten exactly once, since a second pass
  // would take a field index for a mention.
  for (logic::Insn& in : program.code)
    if (std::int32_t* field = logic::fieldOperand(in))
      *field = indexes[static_cast<std::size_t>(*field)];
  // Two spellings of one name are separate mentions but may resolve to the same index, so
  // duplicates are removed here.
  std::vector<int> used;
  for (int index : indexes)
    if (std::find(used.begin(), used.end(), index) == used.end()) used.push_back(index);
  program_ = std::move(program);
  fieldsUsed_ = std::move(used);
  if (message) message->clear();
  return Status::Ok;
}

bool EditLogic::evaluate(const std::string_view* fields,
                         const EvalOptions& options) const {
  // With null facts the evaluator works out each number, blank or date test directly from the
  // field text.
  return logic::run(program_, fields, nullptr, options);
}

}  // namespace orven
