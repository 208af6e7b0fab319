// Merging the error databases of the parts of a parallel run into the one
// database a single run over the whole file would have made: every row of
// every table, in the same order, with the failure ids and record numbers
// that run would have given them; the edit summaries summed; the run
// information of the whole run.
#ifndef QUILLARK_CLI_COMMANDS_PART_MERGE_H_
#define QUILLARK_CLI_COMMANDS_PART_MERGE_H_

#include <string>
#include <vector>

namespace quillark_cli {

// One part's database, in the order of the parts in the file.
struct MergedPart {
  std::string database;
  int firstRecord = 0;  // the whole file's number of the part's first record
  // False for a part after the record at which the whole run's detailed
  // error limit was reached: it contributes counts and summaries only.
  bool detailed = true;
};

// The run information that differs from the first part's.
struct WholeRun {
  std::string dataFileName;
  long long recordsInFile = 0;
  int firstRecord = 0, lastRecord = 0;
  std::string startOfRun, endOfRun, elapsedTime;  // as the run information writes them
};

// Merges parts[1..] into parts[0].database, which then is the whole run's
// database.  All or nothing, within the first part's file: false with
// *error (SQLite's reason, or the part whose tables do not match) when the
// merge cannot be made, the file then to be thrown away.
bool mergePartDatabases(const std::vector<MergedPart>& parts, const WholeRun& whole,
                        std::string* error);

// The text of "Range processed" for a run of [first, last] over a file of
// `recordsInFile` records.
std::string rangeProcessedText(long long recordsInFile, int first, int last);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_PART_MERGE_H_
