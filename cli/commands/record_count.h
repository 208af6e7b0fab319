// The number of records a run over a whole data file reads, and whether its
// lines are all as long as the first: the run information counts the
// records in a file by the length of its first line, which holds only when
// they are.
#ifndef QUILLARK_CLI_COMMANDS_RECORD_COUNT_H_
#define QUILLARK_CLI_COMMANDS_RECORD_COUNT_H_

#include <string>

namespace quillark_cli {

struct DataFileShape {
  // Lines (a last line without its line feed counts), at most INT_MAX.
  int records = 0;
  // Characters of the first line before its line feed (a carriage return
  // counts, as it does for the run); -1 for an empty file.
  long long firstLength = -1;
  // The first line (from 1) whose length differs from the first's, with its
  // length; 0 when every line is as long as the first.
  long long otherLine = 0;
  long long otherLength = 0;
};

// Reads the data file once, in stretches read at once (one a core, none
// under 16 MB).  False with errno set when it cannot be read.
bool measureDataFile(const std::string& dataFileName, DataFileShape* shape);

// The warning of a run over a file whose line `line` (from 1) is `length`
// characters long against its first line's `firstLength`.
std::string otherLengthWarning(long long line, const std::string& dataFileName, long long length,
                               long long firstLength);

// The same with stretches of `chunkBytes` bytes, one thread each: what the
// stretches find is put together as one pass over the file finds it.
bool measureDataFileInChunks(const std::string& dataFileName, long long chunkBytes,
                             DataFileShape* shape);

// The number of lines of a data file (a last line without its line feed
// counts), at most INT_MAX; -1 with errno set when the file cannot be read.
int countRecords(const std::string& dataFileName);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_RECORD_COUNT_H_
