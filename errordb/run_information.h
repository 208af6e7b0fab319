// RunInformation: what the end of a run tells a reader of its reports, in
// the order the run information rows are written.
#ifndef QUILLARK_ERRORDB_RUN_INFORMATION_H_
#define QUILLARK_ERRORDB_RUN_INFORMATION_H_

#include <ctime>
#include <string>
#include <vector>

#include "engine/catalogue_records.h"

namespace quillark {

struct RunInformation {
  std::string startText;          // start of the run, "%m/%d/%Y %T", local time
  std::string endText;            // end of the run, formatted the same way
  std::string elapsedText;        // formatElapsedTime of the two times
  std::string configuration;
  std::string libraryVersion;     // GetLibraryVersion's text
  std::string engineVersion;      // Edit_GetEngineVersion's text
  std::string dataFileName;
  int recordsInFile = 0;
  int firstRecord = 0;            // zero-based, as the host gave it
  int lastRecord = 0;
  std::string metafileName;
  std::string metafileVersion;    // Edit_GetMetafileVersion's text
  std::string layoutTag;
  std::string layoutName;
  std::string layoutAgency;
  std::vector<std::string> editSetTags;  // the run's, in the host's order
  std::vector<EditSet> editSets;         // the metafile's
  std::vector<LayoutField> sortedIdentifiers;
  int runFlags = 0;
  int processed = 0;
  int errorRecords = 0;
  int totalErrorMessages = 0;
  int totalWarningMessages = 0;
  int detailedErrorLimit = 0;
};

// The elapsed time between two calendar times (seconds) as
// "%.2dh:%.2dm:%.2ds", with "%dd, " in front when a day or more has passed,
// formatted into buffer within size.
void formatElapsedTime(std::time_t start, std::time_t end, char* buffer,
                       int size);

}  // namespace quillark

#endif  // QUILLARK_ERRORDB_RUN_INFORMATION_H_
