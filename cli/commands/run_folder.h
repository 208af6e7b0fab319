// The run folder of `quillark run`: where the run keeps its log, lock and
// error database (--run-dir, by default the current directory), the paths
// of those files as the result names them, and the system's reason added
// to the library's messages about them, which are fixed texts.
#ifndef QUILLARK_CLI_COMMANDS_RUN_FOLDER_H_
#define QUILLARK_CLI_COMMANDS_RUN_FOLDER_H_

#include <cstdio>
#include <string>
#include <vector>

#include "cli/host/quillark_library.h"

namespace quillark_cli {

struct RunFolderFiles {
  std::string folder;          // absolute, without a closing separator
  std::string runLog;          // edits_log.txt
  std::string lock;            // edits_run.lock
  std::string databaseFolder;  // ORVEN Databases
  std::string database;        // ORVEN Databases/errors.db
};

// The files of the run folder `dir` ("" for the current directory), made
// absolute.  The folder is "" when the current directory cannot be read.
RunFolderFiles runFolderFiles(const std::string& dir);

// True when a run with these messages opened its run log: it got past its
// arguments and its lock, and the log could be created.
bool runLogOpened(const std::vector<std::string>& messages);

// `messages` with the path and the system's reason after the library's
// texts about the run folder's files: "Could not open run log.", "Could
// not create error database.", "Another run is using the error database."
// (asked of the system now, after the run: what it says then).
std::vector<std::string> withFileReasons(const std::vector<std::string>& messages,
                                         const RunFolderFiles& files);

// `messages` of a failed Initialize_API with where the library looked for
// the engine and why it could not load it, after "Failure to load library
// ...".  `lib` is the loaded product library.
std::vector<std::string> withEngineReason(const std::vector<std::string>& messages,
                                          const quillark_host::QuillarkLibrary& lib);

// The records of standard input in a file of their own beside the error
// database, for a run over `--data -`; the file is removed when the object
// goes.
class SpooledInput {
 public:
  SpooledInput() = default;
  ~SpooledInput();
  SpooledInput(const SpooledInput&) = delete;
  SpooledInput& operator=(const SpooledInput&) = delete;

  // Copies all of `input` (binary) into a new file in `folder`, which is
  // created when missing.  False with *error set (path and reason) when
  // the folder or the file cannot be made or written, or `input` read.
  bool fill(std::FILE* input, const std::string& folder, std::string* error);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_RUN_FOLDER_H_
