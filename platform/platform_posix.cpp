// POSIX implementation of the operating-system layer.
#include "platform/platform.h"

#include "platform/fault_seam.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace quillark {
namespace platform {

ModuleHandle loadModule(const char* name) {
  // RTLD_LOCAL keeps the engine's symbols to itself; dlopen searches the
  // RUNPATH of this library ($ORIGIN) for a bare name.
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* findSymbol(ModuleHandle module, const char* name) {
  if (module == nullptr) return nullptr;
  return dlsym(module, name);
}

void* findOrdinal(ModuleHandle, int) { return nullptr; }

void freeModule(ModuleHandle module) {
  if (module != nullptr) dlclose(module);
}

bool isModuleLoaded(const char* name) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);  // RTLD_NOLOAD still took a reference
  return true;
}

std::string executablePath() {
  // readlink does not say how long the link is, only that the buffer was
  // filled: grow it until the text fits with room to spare.
  for (size_t size = 256; size <= (1u << 20); size *= 2) {
    std::string buffer(size, '\0');
    ssize_t n = readlink("/proc/self/exe", &buffer[0], size);
    if (n <= 0) return std::string();
    if (static_cast<size_t>(n) < size) {
      buffer.resize(static_cast<size_t>(n));
      return buffer;
    }
  }
  return std::string();
}

std::FILE* openFile(const char* path, const char* mode) {
  if (fault::shouldFail(fault::Site::kFileOpen)) {
    errno = EIO;
    return nullptr;
  }
  std::FILE* file = std::fopen(path, mode);
  if (file == nullptr) return nullptr;
  // A directory opens for reading here (Windows refuses it); its reads
  // would fail only later.
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

bool seekFile(std::FILE* file, std::uint64_t offset) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::FILE* openScratchFile(const std::string& folder) {
  if (fault::shouldFail(fault::Site::kFileOpen)) {
    errno = EIO;
    return nullptr;
  }
  std::string name = (folder.empty() ? std::string(".") : folder) + "/.quillark-XXXXXX";
  const int fd = mkstemp(&name[0]);
  if (fd < 0) return nullptr;
  // Unlinked at once: the file lives as long as the descriptor.
  if (unlink(name.c_str()) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) close(fd);
  return file;
}

bool sqliteFileName(const std::string& hostPath, std::string* utf8) {
  *utf8 = hostPath;
  return true;
}

char pathSeparator() { return '/'; }

bool removeFile(const std::string& path) {
  if (fault::shouldFail(fault::Site::kFileRemove)) return false;
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

void startWritingOut(const std::string& path) {
#if defined(__linux__)
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // Only starts the write-out of the pages dirty now; the result is a hint's.
  (void)sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  close(fd);
#else
  (void)path;
#endif
}

bool fileSize(const char* path, std::uint64_t* size) {
  struct stat info;
  if (stat(path, &info) != 0) return false;
  *size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

LockResult lockFile(const std::string& path, LockHandle* handle) {
  if (fault::shouldFail(fault::Site::kFileOpen)) return LockResult::kNoFile;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return LockResult::kNoFile;
  // flock locks belong to the open file: a second open in this process is
  // refused as another process would be.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? LockResult::kBusy : LockResult::kNoFile;
  }
  *handle = fd;
  return LockResult::kLocked;
}

void unlockFile(LockHandle handle) {
  // Closing the descriptor drops the lock with it.
  if (handle >= 0) close(static_cast<int>(handle));
}

bool replaceFile(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0;
}

bool canReplace(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  // A rename replaces an open file here; it cannot replace a directory.
  if (S_ISDIR(info.st_mode)) return false;
  // A rename would replace a read-only file too (only the folder's
  // permissions count), which Windows refuses: a file its owner made
  // read-only is kept on both.  A link is judged by itself, as the rename
  // replaces the link.
  if (S_ISLNK(info.st_mode)) return true;
  const mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
  return (info.st_mode & anyWrite) != 0 && access(path.c_str(), W_OK) == 0;
}

bool createDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool removeDirectory(const std::string& path) { return rmdir(path.c_str()) == 0; }

std::uint64_t peakMemoryBytes() {
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  // Linux counts in kilobytes.
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024u;
}

std::uint64_t tickMillis() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

bool isSameFile(const char* a, const char* b) {
  struct stat first, second;
  if (a == nullptr || b == nullptr) return false;
  if (stat(a, &first) != 0 || stat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string absolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  // getcwd says only that the buffer was too small: grow it until it fits.
  for (size_t size = 256; size <= (1u << 20); size *= 2) {
    std::string buffer(size, '\0');
    if (getcwd(&buffer[0], size) != nullptr) {
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      if (buffer.empty() || buffer.back() != '/') buffer += '/';
      return buffer + path;
    }
    if (errno != ERANGE) return std::string();
  }
  return std::string();
}

}  // namespace platform
}  // namespace quillark
