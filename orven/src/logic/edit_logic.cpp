// Placeholder until the language lands: every logic is a syntax error.
#include "logic/edit_logic.h"

namespace orven {

EditLogic::Status EditLogic::compile(std::string_view, const FieldResolver&,
                                     std::string* message) {
  if (message) *message = "edit language not available";
  return Status::SyntaxError;
}

bool EditLogic::evaluate(const std::string_view*, const EvalOptions&) const {
  return true;
}

}  // namespace orven
