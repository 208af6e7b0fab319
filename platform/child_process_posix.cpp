#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/child_process.h"

extern char** environ;

namespace quillark {
namespace platform {

namespace {

// The step of the wait for a child that has no descriptor to poll.
constexpr int kStepMillis = 10;

// A process descriptor of the child `pid` (readable once it has ended,
// close-on-exec), or -1 where the system has none: waits then fall back to
// looking every kStepMillis.
int processDescriptor(pid_t pid) {
#if defined(SYS_pidfd_open)
  const long fd = syscall(SYS_pidfd_open, pid, 0);
  return fd >= 0 ? static_cast<int>(fd) : -1;
#else
  (void)pid;
  return -1;
#endif
}

std::int64_t nowMillis() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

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
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
  watch_ = processDescriptor(pid);
  started_ = true;
  ended_ = false;
  return true;
}

bool ChildProcess::writeInput(const std::string& bytes) {
  size_t done = 0;
  while (input_ >= 0 && done < bytes.size()) {
    const ssize_t n = write(static_cast<int>(input_), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return input_ >= 0;
}

void ChildProcess::closeInput() {
  if (input_ < 0) return;
  close(static_cast<int>(input_));
  input_ = -1;
}

bool ChildProcess::hasEnded() const {
  if (!running()) return true;
  siginfo_t info;
  info.si_pid = 0;
  // An error means there is no such child left to wait for: wait() says so.
  if (waitid(P_PID, static_cast<id_t>(process_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return errno != EINTR;
  return info.si_pid != 0;
}

bool ChildProcess::waitForAny(const std::vector<ChildProcess*>& children, int milliseconds) {
  const std::int64_t deadline = nowMillis() + (milliseconds > 0 ? milliseconds : 0);
  std::vector<struct pollfd> watched;
  for (;;) {
    watched.clear();
    bool unwatched = false, anyRunning = false;
    for (ChildProcess* child : children) {
      if (!child->running()) continue;
      anyRunning = true;
      if (child->watch_ >= 0) {
        watched.push_back({static_cast<int>(child->watch_), POLLIN, 0});
      } else {
        unwatched = true;
        if (child->hasEnded()) return true;
      }
    }
    if (!anyRunning) return true;
    const std::int64_t left = deadline - nowMillis();
    if (left <= 0) return false;
    const int pause = static_cast<int>(unwatched && left > kStepMillis ? kStepMillis : left);
    const int ready = poll(watched.data(), watched.size(), pause);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) {
      // The descriptors cannot be polled: look at each child in steps.
      for (ChildProcess* child : children)
        if (child->running() && child->hasEnded()) return true;
      struct timespec step = {0, kStepMillis * 1000 * 1000};
      nanosleep(&step, nullptr);
    }
  }
}

bool ChildProcess::wait(int milliseconds, int* exitCode) {
  if (!started_) return false;
  if (!ended_ && milliseconds > 0) {
    ChildProcess* self = this;
    waitForAny({self}, milliseconds);
  }
  if (!ended_) {
    int status = 0;
    pid_t done;
    do {
      done = waitpid(static_cast<pid_t>(process_), &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == static_cast<pid_t>(process_)) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status)
                                    : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    } else if (done < 0) {
      exitCode_ = 127;  // not ours to wait for any more
    } else {
      return false;
    }
    ended_ = true;
    if (watch_ >= 0) close(static_cast<int>(watch_));
    watch_ = -1;
  }
  closeInput();
  *exitCode = exitCode_;
  return true;
}

}  // namespace platform
}  // namespace quillark
