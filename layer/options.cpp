// What decides how the engine applies the edits of a run, besides the run
// flags it receives with every record: the host's edit options and the
// override fields that are never skipped when empty.
#include <string>
#include <vector>

#include "engine/edit_engine.h"
#include "layer/quillarklayer.h"
#include "layer/run_state.h"

namespace quillark {

void EditsLayer::setEditOptions(const RunRequest& request, Run* state) {
  for (const EditOption& option : request.editOptionsList) {
    if (engine->functions.Edit_SetEditOptions(
            state->engineHandle, option.value1, option.value2, option.value3,
            option.value4, option.value5, option.value6) != 0) {
      addMessage("A problem occurred in setting edit options.");
      state->log.line("A problem occurred in setting edit options.\n");
      state->result = -1;
    }
  }
}

int EditsLayer::setOverrideFields(int handle, const std::string& layoutTag) {
  using Problem = EditEngine::OverrideProblem;
  std::vector<Problem> problems;
  int result = 0;
  bool threw = false;
  try {
    result = engine->declareOverrideFields(handle, layoutTag, &problems);
  } catch (...) {
    threw = true;
    result = -1;
  }
  // What was met before an exception is still said, in its order.
  for (Problem problem : problems) {
    switch (problem) {
      case Problem::kCursorUnreadable:
        addMessage("A problem occurred while setting Never Skip Empty Field for override fields");
        break;
      case Problem::kFieldNumberUnreadable:
        // Without its number the row names no field: nothing is declared.
        addMessage("A problem occurred while fetching a field number for override fields");
        break;
      case Problem::kNotDeclared:
        addMessage("A problem occurred while calling Edit_NeverSkipEmptyField");
        break;
    }
  }
  if (threw)
    addMessage("An exception occurred while setting Never Skip Empty Field for override fields");
  return result;
}

}  // namespace quillark
