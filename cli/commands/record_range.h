// The records a run is to check, settled before it starts: a range that
// holds no record would check nothing, and a last record past the file's
// end is cut back to it (the run would stop there anyway) and said so.
#ifndef QUILLARK_CLI_COMMANDS_RECORD_RANGE_H_
#define QUILLARK_CLI_COMMANDS_RECORD_RANGE_H_

#include <string>

namespace quillark_cli {

struct RecordRange {
  int last = -1;        // the last record to check, from 0
  std::string note;     // said on standard error when not empty
  std::string refusal;  // why the run must not start, when not empty
};

// The range from `first` (at least 0) to `last` (the file's last record
// when not given) over a data file `data` of `records` records.
RecordRange recordRange(int first, int last, bool lastGiven, int records,
                        const std::string& data);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_RECORD_RANGE_H_
