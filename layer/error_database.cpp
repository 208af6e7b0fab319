// Placeholder until the error database writers land.
#include <sqlite3.h>

#include "layer/error_rows.h"
#include "layer/quillarklayer.h"

namespace quillark {

void EditsLayer::closeErrorDatabase() {
  errorRows.reset();
  if (errorDb != nullptr) {
    sqlite3_close(errorDb);
    errorDb = nullptr;
  }
}

}  // namespace quillark
