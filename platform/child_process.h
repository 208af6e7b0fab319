// A program started by this one and owned until it ends: the parts of a
// parallel run are such programs.  The child's standard input is a pipe
// that only this owner writes, so closing it is a signal the child can
// wait for on every system (the child reads end of file); its standard
// output and standard error go together into one file.
#ifndef QUILLARK_PLATFORM_CHILD_PROCESS_H_
#define QUILLARK_PLATFORM_CHILD_PROCESS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/no_copy.h"

namespace quillark {
namespace platform {

class ChildProcess : NoCopy {
 public:
  ChildProcess() = default;
  // A child still running is told to stop (its input closed) and waited
  // for: no child outlives its owner unwatched.
  ~ChildProcess();

  // Starts `program` with `arguments` (without the program's own name),
  // its output and errors written to the file at `outputPath` (created or
  // emptied).  False, with *error saying why, when it cannot be started.
  bool start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& outputPath, std::string* error);

  // Writes `bytes` to the child's standard input: false when they cannot
  // all be written (the input is closed, or the child has closed its end).
  bool writeInput(const std::string& bytes);
  // Closes the child's standard input; nothing when already closed.
  void closeInput();

  // Waits up to `milliseconds` (0: only looks) for the child to end.  True
  // once it has ended, *exitCode then its exit status (a child ended by a
  // signal reads as 128 plus the signal's number).
  bool wait(int milliseconds, int* exitCode);

  bool running() const { return started_ && !ended_; }

  // Waits up to `milliseconds` for one of `children` still running to end,
  // without waiting for it (its wait(0) then says it has ended).  True as
  // soon as one has ended, or at once when none is running; false when the
  // time ran out.  A parent that follows several children sees each end
  // when it comes, not at the next look.
  static bool waitForAny(const std::vector<ChildProcess*>& children, int milliseconds);

 private:
  // True when the child has ended, looking only: it stays to be waited for.
  bool hasEnded() const;

  bool started_ = false;
  bool ended_ = false;
  int exitCode_ = 0;
  std::intptr_t process_ = -1;  // pid or process handle
  std::intptr_t input_ = -1;    // write end of the child's standard input
  std::intptr_t watch_ = -1;    // a descriptor that polls readable once the child ends (POSIX)
};

// The command line that hands `arguments` to a program unchanged under the
// Windows runtime's parsing rules (quotes and backslashes escaped); what
// ChildProcess uses on Windows, here so that it can be tested everywhere.
std::string windowsCommandLine(const std::string& program,
                               const std::vector<std::string>& arguments);

}  // namespace platform
}  // namespace quillark

#endif  // QUILLARK_PLATFORM_CHILD_PROCESS_H_
