// StdoutAside: while it lives, what this process (and any library in it)
// writes to standard output goes to a temporary file instead, so that it
// can neither break into the progress bar nor mix with a report written to
// standard output.  restore() puts standard output back and hands over
// what was written meanwhile.
#ifndef QUILLARK_CLI_TERMINAL_STDOUT_ASIDE_H_
#define QUILLARK_CLI_TERMINAL_STDOUT_ASIDE_H_

#include <cstdio>
#include <string>

namespace quillark_cli {

class StdoutAside {
 public:
  StdoutAside();
  ~StdoutAside();  // restores, dropping what was written
  StdoutAside(const StdoutAside&) = delete;
  StdoutAside& operator=(const StdoutAside&) = delete;

  // False when standard output could not be moved (it is then unchanged).
  bool active() const { return saved_ >= 0; }
  // Puts standard output back and copies what was written meanwhile to
  // `destination` (unless null).
  void restore(std::FILE* destination);

 private:
  int saved_ = -1;
  int capture_ = -1;
  std::string path_;
};

// Copies the file at `path` to `destination` byte for byte, except that
// the first occurrence of `name` on its first line (when not empty) reads
// `shownAs`: a report names its own file in its first line.  False with
// errno set when it cannot be read or written.
bool copyFileTo(const std::string& path, std::FILE* destination,
                const std::string& name = std::string(),
                const std::string& shownAs = std::string());

// The same from the current position of `in` to its end.
bool copyStream(std::FILE* in, std::FILE* destination,
                const std::string& name = std::string(),
                const std::string& shownAs = std::string());

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_TERMINAL_STDOUT_ASIDE_H_
