// POSIX implementation of the console functions.
#include "platform/console.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quillark {
namespace platform {

int terminalWidth(std::FILE* stream) {
  int fd = fileno(stream);
  if (fd < 0 || !isatty(fd)) return 0;
  struct winsize size = {};
  // A terminal that reports no columns also gives 0, so callers see one value for an unknown
  // width.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

namespace {
void (*g_stopHandler)() = nullptr;
extern "C" void onStopSignal(int) {
  if (g_stopHandler != nullptr) g_stopHandler();
}
}  // namespace

void onStopRequest(void (*handler)()) {
  // Stored before the signals are hooked, so one that arrives at once already finds its handler.
  g_stopHandler = handler;
  struct sigaction action = {};
  action.sa_handler = onStopSignal;
  // SA_RESETHAND: a second signal ends the program, for a user who will
  // not wait for the reports.
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  // The reset applies to each signal separately: SIGINT followed by SIGTERM calls the handler
  // twice, while a second SIGINT ends the program.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int descriptorOf(std::FILE* stream) { return fileno(stream); }

int duplicateDescriptor(int fd) { return dup(fd); }

bool redirectDescriptor(int source, int target) {
  // dup2 returns the target's number on success, not 0: redirecting onto 1 gives 1.
  return dup2(source, target) >= 0;
}

void closeDescriptor(int fd) {
  if (fd >= 0) close(fd);
}

int createTemporaryFile(std::string* path) {
  const char* folder = getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  std::string name = std::string(folder != nullptr && *folder ? folder : "/tmp") +
                     "/quillark-XXXXXX";
  // mkstemp replaces the six X characters in place, so name holds the real file name only
  // afterwards; *path is left alone on failure.
  int fd = mkstemp(&name[0]);
  if (fd >= 0) *path = name;
  return fd;
}

int createTemporaryFileIn(const std::string& folder, std::string* path) {
  std::string name = folder + "/quillark-XXXXXX";
  int fd = mkstemp(&name[0]);
  if (fd >= 0) *path = name;
  return fd;
}

std::FILE* streamOf(int fd, const char* mode) { return fdopen(fd, mode); }

void setBinaryMode(std::FILE*, bool) {}

}  // namespace platform
}  // namespace quillark
