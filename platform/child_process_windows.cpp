#include <windows.h>

#include "platform/child_process.h"

namespace quillark {
namespace platform {

namespace {

// Trailing line ends and full stops are cut so that the text fits into a longer message; a code
// without a system text, say 9999, reads "error 9999".
std::string systemReason(DWORD code) {
  char text[512] = "";
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '.')) text[--n] = 0;
  return n > 0 ? std::string(text) : "error " + std::to_string(code);
}

}  // namespace

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& outputPath, std::string* error) {
  // TRUE makes both pipe ends and the output file inheritable, which the child needs to use them
  // as standard handles; the write end is taken out again below.
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    *error = "cannot make a pipe: " + systemReason(GetLastError());
    return false;
  }
  // Only the child's end is inherited; the parent starts its children one
  // after the other and closes each child's end at once, so no child holds
  // another's pipe.
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) {
    *error = "cannot create " + outputPath + ": " + systemReason(GetLastError());
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return false;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION info = {};
  // CreateProcess takes one command line in a writable buffer, so the arguments are joined into a
  // local string and not passed from a constant.
  std::string line = windowsCommandLine(program, arguments);
  const BOOL started = CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &info);
  // Read before the CloseHandle calls, which may replace the thread's last error.
  const DWORD reason = GetLastError();
  CloseHandle(readEnd);
  CloseHandle(output);
  if (!started) {
    CloseHandle(writeEnd);
    *error = "cannot start " + program + ": " + systemReason(reason);
    return false;
  }
  // Only the process handle is needed later; wait closes that one.
  CloseHandle(info.hThread);
  process_ = reinterpret_cast<std::intptr_t>(info.hProcess);
  input_ = reinterpret_cast<std::intptr_t>(writeEnd);
  started_ = true;
  ended_ = false;
  return true;
}

bool ChildProcess::writeInput(const std::string& bytes) {
  size_t done = 0;
  while (input_ != -1 && done < bytes.size()) {
    DWORD n = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(input_), bytes.data() + done,
                   static_cast<DWORD>(bytes.size() - done), &n, nullptr) ||
        n == 0)
      return false;
    done += n;
  }
  return input_ != -1;
}

void ChildProcess::closeInput() {
  if (input_ == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(input_));
  input_ = -1;
}

bool ChildProcess::hasEnded() const {
  return !running() ||
         WaitForSingleObject(reinterpret_cast<HANDLE>(process_), 0) != WAIT_TIMEOUT;
}

bool ChildProcess::waitForAny(const std::vector<ChildProcess*>& children, int milliseconds) {
  std::vector<HANDLE> handles;
  for (ChildProcess* child : children)
    if (child->running()) handles.push_back(reinterpret_cast<HANDLE>(child->process_));
  if (handles.empty()) return true;
  if (handles.size() <= MAXIMUM_WAIT_OBJECTS) {
    const DWORD r = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                           FALSE, static_cast<DWORD>(milliseconds));
    if (r != WAIT_FAILED) return r != WAIT_TIMEOUT;
    // No end seen; each child's own wait() looks again, after a pause, so
    // that a caller's loop does not spin.
    Sleep(static_cast<DWORD>(milliseconds < 10 ? milliseconds : 10));
    return false;
  }
  // More children than one wait takes: each group in turn, briefly.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  for (;;) {
    for (size_t at = 0; at < handles.size(); at += MAXIMUM_WAIT_OBJECTS) {
      const size_t n =
          handles.size() - at < MAXIMUM_WAIT_OBJECTS ? handles.size() - at : MAXIMUM_WAIT_OBJECTS;
      const DWORD r =
          WaitForMultipleObjects(static_cast<DWORD>(n), handles.data() + at, FALSE, 1);
      if (r != WAIT_TIMEOUT && r != WAIT_FAILED) return true;
      if (r == WAIT_FAILED) Sleep(1);
    }
    if (GetTickCount64() >= deadline) return false;
  }
}

bool ChildProcess::wait(int milliseconds, int* exitCode) {
  if (!started_) return false;
  if (!ended_) {
    HANDLE process = reinterpret_cast<HANDLE>(process_);
    // A timeout returns false with the handle still open, so a later call can wait again.
    if (WaitForSingleObject(process, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0)
      return false;
    DWORD code = 0;
    // 127 stands for an exit code that cannot be read, as in the POSIX wait.
    exitCode_ = GetExitCodeProcess(process, &code) ? static_cast<int>(code) : 127;
    CloseHandle(process);
    ended_ = true;
  }
  closeInput();
  *exitCode = exitCode_;
  return true;
}

}  // namespace platform
}  // namespace quillark
