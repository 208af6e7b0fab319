// Reading the pending error texts.  The texts belong to the engine, not to a
// handle: any handle value reads them, and reading never changes them.
#include "export_guard.h"
#include "orven50/orven50.h"
#include "session_table.h"

extern "C" int ORVEN_CALL Edit_GetEngineErrorsCount(int, int* count) {
  ORVEN_ENTER("Edit_GetEngineErrorsCount");
  try {
    if (count == nullptr) return -1;
    *count = orven::pendingErrorCount();
    return 0;
  } catch (...) {
    return -1;
  }
}

extern "C" int ORVEN_CALL Edit_GetEngineErrorByIndex(int, int index,
                                                     char* buffer, int size) {
  ORVEN_ENTER("Edit_GetEngineErrorByIndex");
  // Nothing here may fail(): a failure would replace the very texts that
  // the caller is reading.
  try {
    std::string text;
    if (!orven::pendingError(index, &text)) return -1;
    orven::copyOut(text, buffer, size);
    return 0;
  } catch (...) {
    return -1;
  }
}
