// RunLog: the plain-text progress log of one run, edits_log.txt in the run
// folder (by default the directory of the host's executable).  Each run
// replaces the previous log.
// Every line is flushed as soon as it is written, so an operator reading the
// file sees how far a run got even if the host process dies.
#ifndef QUILLARK_LAYER_RUN_LOG_H_
#define QUILLARK_LAYER_RUN_LOG_H_

#include <string>

#include "platform/text_file.h"

namespace quillark {

// Directory part of the host executable's path, through its last "\" or
// "/" (kept); empty when the path has neither.
std::string executableDirectory();

// Path of the run log in `runFolder` (ending in its separator): the folder,
// the platform's separator and "edits_log.txt".  The folder already ends in
// a separator, so the result holds a doubled one, which every file system
// accepts.
std::string runLogPath(const std::string& runFolder);

class RunLog {
 public:
  // Creates or truncates the log.  A log that cannot be created leaves the
  // run going without one; every write is then ignored.
  bool open(const std::string& path) { return file_.open(path); }
  // Writes text as given and flushes.
  void line(const std::string& text) {
    file_.write(text);
    file_.flush();
  }
  // Writes without flushing, for lines that go out in pairs.
  void lineNoFlush(const std::string& text) { file_.write(text); }
  void close() { file_.close(); }

 private:
  TextFile file_;
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_RUN_LOG_H_
