// What decides how the engine applies the edits of a run, besides the run
// flags it receives with every record: the host's edit options and the
// override fields that are never skipped when empty.
#include <cstring>
#include <exception>
#include <string>

#include "engine/sql_literal.h"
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
  EngineFunctions& fn = engine->functions;
  const char* cursor = "NeverSkipEmptyField";
  std::string query =
      "SELECT a.FieldNumber as FieldNumber FROM EE_Fields a, "
      "EE_LayoutFieldsPivot b, EE_Layouts c WHERE b.LayoutPKey = c.PKey AND "
      "b.FieldPKey = a.PKey AND c.LayoutTag = " + sqlLiteral(layoutTag) +
      " AND a.FieldName LIKE '%Over-ride%';";
  char t_buffer[1000];
  size_t n = query.size() < sizeof t_buffer - 1 ? query.size() : sizeof t_buffer - 1;
  std::memcpy(t_buffer, query.data(), n);
  t_buffer[n] = '\0';

  int result = 0;
  try {
    if (fn.Edit_OpenCursor(handle, cursor, t_buffer) == 0) {
      for (;;) {
        int is_eof = 0;
        int fieldNumber = 0;
        if (fn.Edit_CursorEof(handle, cursor, &is_eof) != 0) {
          addMessage("A problem occurred while setting Never Skip Empty Field for override fields");
          result = -1;
          break;
        }
        if (is_eof == 1) break;
        if (fn.Edit_GetCursorIntByName(handle, cursor, "FieldNumber", &fieldNumber) != 0) {
          // Without its number the row names no field: nothing is declared.
          addMessage("A problem occurred while fetching a field number for override fields");
          result = -1;
        } else if (fn.Edit_NeverSkipEmptyField(handle, fieldNumber, 1) != 0) {
          addMessage("A problem occurred while calling Edit_NeverSkipEmptyField");
          result = -1;
        }
        // A cursor that cannot move on would never reach its end.
        if (fn.Edit_CursorNext(handle, cursor) != 0) {
          int at_end = 0;
          if (fn.Edit_CursorEof(handle, cursor, &at_end) != 0 || at_end != 1) break;
        }
      }
    }
    fn.Edit_CloseCursor(handle, cursor);
  } catch (...) {
    addMessage("An exception occurred while setting Never Skip Empty Field for override fields");
    result = -1;
  }
  return result;
}

}  // namespace quillark
