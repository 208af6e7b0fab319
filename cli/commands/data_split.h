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

// The parts' shares of a file, in file order: range k takes about
// shares[k] of the sum of the shares.  `parts` equal shares:
std::vector<int> equalShares(int parts);

// The shares for `jobs` parts at once over a file large enough that a
// part's set-up is small beside its records: `jobs` ranges that take three
// quarters of the file, then `jobs` that take the last quarter, each begun
// as one of the first ends.  Parts of equal size end together, and all
// but the first are then merged while nothing else runs; here the first
// ranges are merged while the last ones run, and only the last quarter's
// merge is left after them.
std::vector<int> twoWaveShares(int jobs);

// Measures the file as a run does, reading only its first line.  False
// with *error (the path and the system's reason) when it cannot be read.
bool measureDataShape(const std::string& path, DataShape* shape, std::string* error);

// Measures the file and cuts it into at most as many ranges as `shares`
// has, each about its share of the file.  Each range but
// the first begins at a line that has exactly the first line's length, so
// that every part measures the record size a run of the whole file
// measures and reads its records exactly as that run would; a cut that
// finds no such line nearby, or none past the cut before it, is left out,
// so the ranges may be fewer than asked (one for a file of one line).
// False with *error (the path and the system's reason) when the file
// cannot be read.
bool splitDataFile(const std::string& path, const std::vector<int>& shares, DataShape* shape,
                   std::vector<DataRange>* ranges, std::string* error);

// Records a file of `size` bytes whose first line has `recordSize` bytes
// holds, as a run counts them: the size divided by the line length,
// rounded up.
long long recordsInFile(std::uint64_t size, int recordSize);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_DATA_SPLIT_H_
