// Win32 implementation of the operating-system layer.
#include "platform/platform.h"

#include <windows.h>
#include <psapi.h>

#include <errno.h>
#include <fcntl.h>
#include <io.h>

#include <string>

#include "platform/fault_seam.h"

namespace quillark {
namespace platform {

// Backs the platform interface with Win32 calls for modules, files, locks, folders, memory and
// time. Paths arrive as ANSI code page text. Most file operations pass them through extendedPath
// and on to the wide functions, while opening, locking, isDirectory and absolutePath hand the
// narrow text straight to the runtime or the A functions. Failures come back as false, null, zero,
// an empty string or a LockResult. A handle filled in by lockFile stays open until it is given to
// unlockFile.
ModuleHandle loadModule(const char* name) {
  return reinterpret_cast<ModuleHandle>(LoadLibraryA(name));
}

void* findSymbol(ModuleHandle module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<void*>(
      GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

// MAKEINTRESOURCEA puts the ordinal in the low 16 bits of the name pointer, which is how
// GetProcAddress tells an ordinal from a name.
void* findOrdinal(ModuleHandle module, int ordinal) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(
      reinterpret_cast<HMODULE>(module), MAKEINTRESOURCEA(ordinal)));
}

void freeModule(ModuleHandle module) {
  if (module != nullptr) FreeLibrary(reinterpret_cast<HMODULE>(module));
}

// GetModuleHandleA takes no reference, so there is nothing to release here.
bool isModuleLoaded(const char* name) {
  return GetModuleHandleA(name) != nullptr;
}

namespace {

// `wide` in the ANSI code page; false when a character has no spelling
// there (a path that the A functions could not reach).
bool toAnsi(const std::wstring& wide, std::string* ansi) {
  ansi->clear();
  if (wide.empty()) return true;
  BOOL lossy = FALSE;
  // Measures first. The length is passed explicitly, so no terminator is counted.
  // WC_NO_BEST_FIT_CHARS stops a character from turning into a lookalike, which would name another
  // file; it sets `lossy` instead.
  int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                              static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, &lossy);
  if (n <= 0 || lossy) return false;
  ansi->resize(static_cast<size_t>(n));
  return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                             static_cast<int>(wide.size()), &(*ansi)[0], n,
                             nullptr, &lossy) == n &&
         !lossy;
}

bool toWide(UINT codePage, const std::string& text, std::wstring* wide) {
  wide->clear();
  // A zero length makes MultiByteToWideChar return 0, which the test below would take for a
  // failure.
  if (text.empty()) return true;
  // MB_ERR_INVALID_CHARS makes a malformed byte sequence fail instead of being replaced or
  // dropped.
  int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(),
                              static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<size_t>(n));
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(),
                             static_cast<int>(text.size()), &(*wide)[0],
                             n) == n;
}

// `path` (ANSI code page) as a path the wide functions take past MAX_PATH:
// made absolute and normalised by GetFullPathNameW, which also folds the
// doubled separators that the run's path rule writes, then prefixed with
// \\?\ (\\?\UNC\ for a share).  False when it cannot be converted.
bool extendedPath(const std::string& path, std::wstring* extended) {
  std::wstring given;
  if (path.empty() || !toWide(CP_ACP, path, &given)) return false;
  // A path that already has the prefix goes through untouched: Windows takes such a path
  // literally.
  if (given.rfind(L"\\\\?\\", 0) == 0) {
    *extended = given;
    return true;
  }
  // With no buffer the result counts the terminator; the second call's result leaves it out. For
  // C:\a that is 5, then 4. A second result that is not smaller means the path no longer fits, for
  // instance because the current directory changed in between.
  const DWORD needed = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(given.c_str(), needed, &full[0], nullptr);
  if (written == 0 || written >= needed) return false;
  // Drops the terminator's place. Then C:\a becomes \\?\C:\a, and \\srv\x loses its two
  // backslashes to become \\?\UNC\srv\x. Device paths must be tested before shares, as they begin
  // with two backslashes too.
  full.resize(written);
  // A device (\\.\NUL) is named as it is.
  if (full.rfind(L"\\\\.\\", 0) == 0 || full.rfind(L"\\\\?\\", 0) == 0)
    *extended = full;
  else if (full.rfind(L"\\\\", 0) == 0)
    *extended = L"\\\\?\\UNC\\" + full.substr(2);
  else
    *extended = L"\\\\?\\" + full;
  return true;
}

}  // namespace

// A path that the ANSI code page cannot spell gives an empty string, not an altered name.
std::string executablePath() {
  // The wide call is not held to MAX_PATH; it only says that the buffer was
  // too small by filling it, so the buffer grows until the path fits.
  for (DWORD size = 260; size <= 32768 * 2; size *= 2) {
    std::wstring buffer(size, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, &buffer[0], size);
    if (n == 0) return std::string();
    // A truncated result returns `size` itself, so only a smaller count proves that the path is
    // whole. The count leaves out the terminator.
    if (n < size) {
      buffer.resize(n);
      std::string ansi;
      return toAnsi(buffer, &ansi) ? ansi : std::string();
    }
  }
  return std::string();
}

std::FILE* openFile(const char* path, const char* mode) {
  if (fault::shouldFail(fault::Site::kFileOpen)) {
    // An injected failure sets errno, so a caller that reads it sees an ordinary I/O error.
    errno = EIO;
    return nullptr;
  }
  return std::fopen(path, mode);
}

bool seekFile(std::FILE* file, std::uint64_t offset) {
  return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
}

std::FILE* openScratchFile(const std::string& folder) {
  if (fault::shouldFail(fault::Site::kFileOpen)) {
    errno = EIO;
    return nullptr;
  }
  char name[MAX_PATH];
  if (GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "qlk", 0, name) == 0) return nullptr;
  // GetTempFileName made the file; this handle takes it over and deletes it
  // when the last handle closes.
  HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DeleteFileA(name);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "w+b");
  if (file == nullptr) _close(fd);
  return file;
}

// SQLite takes its file names in UTF-8, so the ANSI text is converted by way of UTF-16. An empty
// name succeeds and stays empty.
bool sqliteFileName(const std::string& hostPath, std::string* utf8) {
  utf8->clear();
  std::wstring wide;
  if (!toWide(CP_ACP, hostPath, &wide)) return false;
  if (wide.empty()) return true;
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                              static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  if (n <= 0) return false;
  utf8->resize(static_cast<size_t>(n));
  return WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                             static_cast<int>(wide.size()), &(*utf8)[0], n,
                             nullptr, nullptr) == n;
}

char pathSeparator() { return '\\'; }

// Reads the size without opening the file. The two 32-bit halves are joined: high 1 and low 0 give
// 4294967296. `size` is left alone on failure.
bool fileSize(const char* path, std::uint64_t* size) {
  std::wstring wide;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path == nullptr || !extendedPath(path, &wide) ||
      !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
    return false;
  *size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
          data.nFileSizeLow;
  return true;
}

LockResult lockFile(const std::string& path, LockHandle* handle) {
  if (fault::shouldFail(fault::Site::kFileOpen)) return LockResult::kNoFile;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LockResult::kNoFile;
  // The zeroed OVERLAPPED holds the offset: the lock covers the one byte at 0. A range may lie
  // past the end of the file, so an empty file can be locked too.
  OVERLAPPED at = {};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                  1, 0, &at)) {
    // Read before CloseHandle, which may overwrite the last error.
    const DWORD error = GetLastError();
    CloseHandle(file);
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING
               ? LockResult::kBusy
               : LockResult::kNoFile;
  }
  *handle = reinterpret_cast<LockHandle>(file);
  return LockResult::kLocked;
}

void unlockFile(LockHandle handle) {
  HANDLE file = reinterpret_cast<HANDLE>(handle);
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return;
  OVERLAPPED at = {};
  // The range must match the one lockFile took. Closing would release the lock as well, but not
  // necessarily at once.
  UnlockFileEx(file, 0, 1, 0, &at);
  CloseHandle(file);
}

bool removeFile(const std::string& path) {
  if (fault::shouldFail(fault::Site::kFileRemove)) return false;
  std::wstring wide;
  if (!extendedPath(path, &wide)) return false;
  if (DeleteFileW(wide.c_str())) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

void startWritingOut(const std::string&) {
  // FlushFileBuffers waits for the disk: there is no request to start the
  // writing and go on.
}

// Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
// Write-through holds the return until the move has reached the disk.
bool replaceFile(const std::string& from, const std::string& to) {
  std::wstring source, target;
  return extendedPath(from, &source) && extendedPath(to, &target) &&
         MoveFileExW(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The answer holds only for this moment; another program may open the file before the rename.
bool canReplace(const std::string& path) {
  std::wstring wide;
  if (!extendedPath(path, &wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  // MoveFileExW will not replace a directory or a read-only file.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
    return false;
  // Asking for the right to delete it fails while another program holds it
  // open without sharing that right, exactly when a rename over it would.
  HANDLE file = CreateFileW(wide.c_str(), DELETE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Opening with the DELETE right marks nothing for deletion, so the file stays.
  CloseHandle(file);
  return true;
}

// Succeeds when the directory is already there, but not when a file has its name. Only the last
// level is created, so the parent must exist.
bool createDirectory(const std::string& path) {
  std::wstring wide;
  if (!extendedPath(path, &wide)) return false;
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// RemoveDirectoryW takes only an empty directory.
bool removeDirectory(const std::string& path) {
  std::wstring wide;
  return extendedPath(path, &wide) && RemoveDirectoryW(wide.c_str()) != 0;
}

// The 64-bit counter does not wrap after about 49.7 days as the 32-bit one does.
std::uint64_t tickMillis() { return GetTickCount64(); }

std::uint64_t peakMemoryBytes() {
  PROCESS_MEMORY_COUNTERS counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  // Already in bytes, so it needs no scaling.
  return counters.PeakWorkingSetSize;
}

namespace {
// The volume and file index of `path`, read through a handle that asks for
// no access at all, so no sharing mode of another program's open refuses it.
bool fileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
  std::wstring wide;
  if (!extendedPath(path, &wide)) return false;
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory.
  HANDLE handle = CreateFileW(wide.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, info) != 0;
  CloseHandle(handle);
  return known;
}
}  // namespace

// Compares identity, not spelling, so two hard links to one file match. A missing file matches
// nothing, not even itself.
bool isSameFile(const char* a, const char* b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  if (a == nullptr || b == nullptr) return false;
  if (!fileIdentity(a, &first) || !fileIdentity(b, &second)) return false;
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool isDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Works on the text and the current directory alone, so the path need not exist; "." and ".."
// parts are folded.
std::string absolutePath(const std::string& path) {
  // The first call says how long the result is, terminator included.
  DWORD n = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return std::string();
  std::string buffer(n, '\0');
  DWORD written = GetFullPathNameA(path.c_str(), n, &buffer[0], nullptr);
  if (written == 0 || written >= n) return std::string();
  buffer.resize(written);
  return buffer;
}

}  // namespace platform
}  // namespace quillark
