// The one way in to the reports: WriteEditsReport and the end of a run both
// call writeReports with an error database path and a report request.
#ifndef QUILLARK_REPORT_REPORT_DISPATCHER_H_
#define QUILLARK_REPORT_REPORT_DISPATCHER_H_

#include "quillark.h"

namespace quillark {

// Writes the reports that `options` asks for from the error database at
// `errorDatabasePath`; returns the result code of WriteEditsReport.
int writeReports(const char* errorDatabasePath, ReportOptions options);

}  // namespace quillark

#endif  // QUILLARK_REPORT_REPORT_DISPATCHER_H_
