// Win32 implementation of the console functions.
#include "platform/console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace quillark {
namespace platform {

int terminalWidth(std::FILE* stream) {
  int fd = _fileno(stream);
  if (fd < 0 || !_isatty(fd)) return 0;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(handle, &info))
    return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

namespace {
void (*g_stopHandler)() = nullptr;
LONG g_stopRequests = 0;
BOOL WINAPI onStopEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT &&
      event != CTRL_CLOSE_EVENT)
    return FALSE;
  // A second Ctrl-C or Ctrl-Break falls through to the default: the end.
  if (InterlockedIncrement(&g_stopRequests) > 1 && event != CTRL_CLOSE_EVENT)
    return FALSE;
  if (g_stopHandler != nullptr) g_stopHandler();
  // The process ends when this returns after a close; the run ends on the
  // main thread meanwhile, and its end ends the process (and this wait).
  if (event == CTRL_CLOSE_EVENT) Sleep(4500);
  return TRUE;
}
}  // namespace

void onStopRequest(void (*handler)()) {
  g_stopHandler = handler;
  SetConsoleCtrlHandler(onStopEvent, TRUE);
}

int descriptorOf(std::FILE* stream) { return _fileno(stream); }

int duplicateDescriptor(int fd) { return _dup(fd); }

bool redirectDescriptor(int source, int target) {
  return _dup2(source, target) == 0;
}

void closeDescriptor(int fd) {
  if (fd >= 0) _close(fd);
}

int createTemporaryFile(std::string* path) {
  char folder[MAX_PATH + 1];
  char name[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n > MAX_PATH || GetTempFileNameA(folder, "qlk", 0, name) == 0)
    return -1;
  int fd = _open(name, _O_RDWR | _O_BINARY | _O_TRUNC);
  if (fd < 0) return -1;
  *path = name;
  return fd;
}

int createTemporaryFileIn(const std::string& folder, std::string* path) {
  char name[MAX_PATH + 1];
  if (GetTempFileNameA(folder.c_str(), "qlk", 0, name) == 0) return -1;
  int fd = _open(name, _O_RDWR | _O_BINARY | _O_TRUNC);
  if (fd < 0) {
    DeleteFileA(name);
    return -1;
  }
  *path = name;
  return fd;
}

std::FILE* streamOf(int fd, const char* mode) { return _fdopen(fd, mode); }

void setBinaryMode(std::FILE* stream, bool binary) {
  std::fflush(stream);
  _setmode(_fileno(stream), binary ? _O_BINARY : _O_TEXT);
}

}  // namespace platform
}  // namespace quillark
