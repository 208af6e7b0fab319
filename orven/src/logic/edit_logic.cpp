// EditLogic joins the compiler, the field resolver and the evaluator.
#include "logic/edit_logic.h"

#include <algorithm>

#include "logic/compiler.h"
#include "logic/evaluator.h"

namespace orven {

EditLogic::Status EditLogic::compile(std::string_view logic,
                                     const FieldResolver& resolve,
                                     std::string* message) {
  program_ = logic::Program();
  fieldsUsed_.clear();
  logic::Program program;
  std::vector<logic::FieldMention> mentions;
  if (!logic::compileLogic(logic, &program, &mentions, message))
    return Status::SyntaxError;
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
    indexes.push_back(index);
  }
  for (logic::Insn& in : program.code)
    if (std::int32_t* field = logic::fieldOperand(in))
      *field = indexes[static_cast<std::size_t>(*field)];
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
  return logic::run(program_, fields, nullptr, options);
}

}  // namespace orven
