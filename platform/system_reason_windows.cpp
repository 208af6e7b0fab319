// Win32 implementation of the system's reasons.
#include "platform/system_reason.h"

#include <windows.h>

#include <string>

namespace quillark {
namespace platform {

namespace {

// The system's text for an error code, without its closing line end.
std::string errorText(DWORD code) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the function stores a pointer to its own buffer in `text`, hence the cast
  // of its address and the LocalFree below. IGNORE_INSERTS leaves marks such as %1 alone, as no
  // arguments are given.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // A code without a system text still gives a reason, such as "error 1234", because "" would mean
  // no refusal.
  std::string result = n > 0 && text != nullptr ? std::string(text, n)
                                                : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                             result.back() == ' '))
    result.pop_back();
  return result;
}

}  // namespace

std::string writeRefusal(const std::string& path) {
  // Every sharing mode allowed, so the question disturbs no other holder.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return "";
  }
  DWORD code = GetLastError();
  // A missing folder gives ERROR_PATH_NOT_FOUND, so it is reported here and no probe is tried.
  if (code != ERROR_FILE_NOT_FOUND) return errorText(code);
  // Missing: a probe file in its folder, deleted when its handle closes.
  const size_t cut = path.find_last_of("\\/");
  // The separator is cut off here and put back by the probe name: C:\a.txt gives "C:" and a probe
  // in C:\.
  const std::string folder = cut == std::string::npos ? "." : path.substr(0, cut);
  const std::string probe =
      folder + "\\quillark-probe-" + std::to_string(GetCurrentProcessId()) + ".tmp";
  // CREATE_NEW fails rather than open an existing file, which delete-on-close would then remove.
  file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errorText(GetLastError());
  CloseHandle(file);
  return "";
}

// Really loads the library, so its start-up code runs. FreeLibrary gives back only the reference
// taken here.
std::string loadRefusal(const std::string& name) {
  HMODULE module = LoadLibraryA(name.c_str());
  if (module != nullptr) {
    FreeLibrary(module);
    return "";
  }
  return errorText(GetLastError());
}

std::string modulePathOf(const void* address) {
  // FROM_ADDRESS makes the call read its second argument as an address, not a name.
  // UNCHANGED_REFCOUNT takes no reference, so the module is not freed here.
  HMODULE module = nullptr;
  if (address == nullptr ||
      !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<const char*>(address), &module))
    return "";
  // Sizes double from 260 to 16640; a path that does not fit the last gives "".
  for (DWORD size = 260; size <= 32768; size *= 2) {
    std::string buffer(size, '\0');
    DWORD n = GetModuleFileNameA(module, &buffer[0], size);
    if (n == 0) return "";
    if (n < size) {
      buffer.resize(n);
      return buffer;
    }
  }
  return "";
}

}  // namespace platform
}  // namespace quillark
