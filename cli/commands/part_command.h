// `quillark part`: one part of a parallel run, started by `quillark run
// --jobs N` and by nothing else (it is not in the help).  It copies its
// range of the data file into its own folder, waits for kPartRunWord on
// its standard input, runs the library there over those records without
// reports, and leaves a result file for the run that started it.  Closing
// its standard input halts it, before its run or during it.
#ifndef QUILLARK_CLI_COMMANDS_PART_COMMAND_H_
#define QUILLARK_CLI_COMMANDS_PART_COMMAND_H_

#include <string>
#include <vector>

#include "cli/commands/command_line.h"

namespace quillark_cli {

// What a part leaves in its result file.
struct PartResult {
  int status = 0;  // GetORVENRunStatus after the run; 0 when it never ran
  int result = 0;  // RunORVEN's
  long long lines = 0;  // lines of its range
  // The first of them (from 1) whose length differs from the first's, and
  // its length; 0 when there is none.
  long long otherLine = 0, otherLength = 0;
  bool longerLine = false;  // some line is longer than the first
  int processed = 0, errorRecords = 0, errors = 0;  // the run's last counts
  std::vector<std::string> messages;  // the run's messages, in order
};

Command definePartCommand(CLI::App& program);

// What the run that started a part writes to its input to let it run.
constexpr char kPartRunWord[] = "r";

// The arguments that start a part: its range of `source`, its folder (made
// by the caller), the result file, then `runArguments` as `quillark run`
// reads them.
std::vector<std::string> partArguments(const std::string& source, unsigned long long offset,
                                       unsigned long long length, const std::string& folder,
                                       const std::string& resultPath,
                                       const std::vector<std::string>& runArguments);

// The data file a part makes in its folder.
std::string partDataFile(const std::string& folder);

// The file in which a part keeps its progress while it runs (its counts
// so far, rewritten at most ten times a second), and its reading: false
// while there is none.
std::string partProgressFile(const std::string& folder);
struct PartProgress {
  long long lines = 0;  // of the part's range, known once its copy is made
  int processed = 0, errorRecords = 0, errors = 0;
};
bool readPartProgress(const std::string& path, PartProgress* progress);

// Reads a result file; false when it is missing or incomplete (the part
// ended before it could write one).
bool readPartResult(const std::string& path, PartResult* result);
bool writePartResult(const std::string& path, const PartResult& result);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_PART_COMMAND_H_
