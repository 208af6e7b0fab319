// `quillark check --data FILE`: the lines of a data file that are not as
// long as a record of the layout, found in one reading of the file.
#ifndef QUILLARK_CLI_COMMANDS_CHECK_DATA_LINES_H_
#define QUILLARK_CLI_COMMANDS_CHECK_DATA_LINES_H_

#include <string>
#include <vector>

#include "cli/commands/diagnostics.h"

namespace quillark_cli {

// How many line numbers a finding names before it only counts.
constexpr size_t kLinesNamed = 5;

// Reads `path` once, in binary, as a run reads it: lines end in "\n", a "\r"
// before it is not data, and a last line without "\n" is a line.  Adds one
// warning to *findings when some line is not recordLength bytes long (the
// first few line numbers with their lengths, and the count) or when the file
// holds no line.  False with *error set when the file cannot be read.
bool checkDataLines(const std::string& path, int recordLength, const std::string& layoutTag,
                    std::vector<Finding>* findings, std::string* error);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_CHECK_DATA_LINES_H_
