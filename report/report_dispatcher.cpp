#include "report/report_dispatcher.h"

namespace quillark {

// The report writers are not part of this build yet: no file is written.
int writeReports(const char* /*errorDatabasePath*/, ReportOptions /*options*/) {
  return -1;
}

}  // namespace quillark
