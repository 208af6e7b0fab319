// The one way in to the reports: WriteEditsReport and the end of a run both
// call writeReports with an error database path and a report request.
#ifndef QUILLARK_REPORT_REPORT_DISPATCHER_H_
#define QUILLARK_REPORT_REPORT_DISPATCHER_H_

#include <string>
#include <vector>

#include "quillark.h"

namespace quillark {

// Writes the reports that `options` asks for from the error database at
// `errorDatabasePath`; returns the result code of WriteEditsReport.  No
// report is written over the database, nor over any file of `runInputs`
// (a run's data file, metafile and log), however the name is spelt: such a
// report counts as not written.
int writeReports(const char* errorDatabasePath, ReportOptions options,
                 const std::vector<std::string>& runInputs = {});

}  // namespace quillark

#endif  // QUILLARK_REPORT_REPORT_DISPATCHER_H_
