// The number of records a run over a whole data file reads.
#ifndef QUILLARK_CLI_RECORD_COUNT_H_
#define QUILLARK_CLI_RECORD_COUNT_H_

#include <string>

namespace quillark_cli {

// The number of lines of a data file (a last line without its line feed
// counts), at most INT_MAX; -1 with errno set when the file cannot be read.
int countRecords(const std::string& dataFileName);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_RECORD_COUNT_H_
