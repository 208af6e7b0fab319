/*
 * Runs a child through posix_spawn, with a pipe as its standard input and one file for both
 * outputs. start leaves the pid and the pipe's write end in the object, which wait and closeInput
 * then work on. wait polls until the child is reaped, closes the input and keeps the exit status,
 * so later calls return it without asking the system again.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/child_process.h"

extern char** environ;

namespace quillark {
namespace platform {

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& outputPath, std::string* error) {
  int input[2];
  // Close-on-exec on both ends: no other child inherits this one's pipe,
  // or closing it here would never reach end of file there.
  if (pipe2(input, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order added. dup2 leaves descriptor 0 without
  // close-on-exec, so it survives the exec while the original pipe ends close.
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open: descriptor 2 copies the new descriptor 1, and sharing one file offset
  // keeps the two streams from overwriting each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  if (failed != 0) {
    close(input[1]);
    *error = "cannot start " + program + ": " + strerror(failed);
    return false;
  }
  // A child that ends early must not end this program by SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  process_ = pid;
  input_ = input[1];
  started_ = true;
  ended_ = false;
  return true;
}

void ChildProcess::closeInput() {
  if (input_ < 0) return;
  close(static_cast<int>(input_));
  input_ = -1;
}

bool ChildProcess::wait(int milliseconds, int* exitCode) {
  if (!started_) return false;
  // The time is counted in 10 ms pauses: 0 looks once without sleeping, and 25 looks at 0, 10, 20
  // and 30 before giving up.
  for (int waited = 0; !ended_; waited += 10) {
    int status = 0;
    const pid_t done = waitpid(static_cast<pid_t>(process_), &status, WNOHANG);
    if (done == static_cast<pid_t>(process_)) {
      ended_ = true;
      // An exit with 3 gives 3; an end by SIGKILL (9) gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status)
                                    : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      break;
    }
    if (done < 0 && errno != EINTR) {  // not ours to wait for any more
      ended_ = true;
      exitCode_ = 127;
      break;
    }
    if (waited >= milliseconds) return false;
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  closeInput();
  *exitCode = exitCode_;
  return true;
}

}  // namespace platform
}  // namespace quillark
