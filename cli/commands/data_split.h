// Cutting a data file into contiguous ranges of whole records for the parts
// of a parallel run.  Only a few bytes around each cut are read: a part
// never depends on the lines before its range.
#ifndef QUILLARK_CLI_COMMANDS_DATA_SPLIT_H_
#define QUILLARK_CLI_COMMANDS_DATA_SPLIT_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quillark_cli {

// One part's bytes of the data file.
struct DataRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// The shape of a data file as a run measures it.
struct DataShape {
  std::uint64_t size = 0;
  int recordSize = 0;         // bytes before the first line feed
  long long recordsInFile = 0;  // size / (record size + 1), rounded up
};

// Measures the file and cuts it into at most `parts` ranges of about equal
// size.  Each range but the first begins at a line that has exactly the
// first line's length, so that every part measures the record size a run
// of the whole file measures and reads its records exactly as that run
// would; a cut that finds no such line nearby is left out, so the ranges
// may be fewer than asked (one for a file of one line).  False with
// *error (the path and the system's reason) when the file cannot be read.
bool splitDataFile(const std::string& path, int parts, DataShape* shape,
                   std::vector<DataRange>* ranges, std::string* error);

// Records a file of `size` bytes whose first line has `recordSize` bytes
// holds, as a run counts them: the size divided by the line length,
// rounded up.
long long recordsInFile(std::uint64_t size, int recordSize);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_DATA_SPLIT_H_
