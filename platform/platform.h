// The operating-system layer.  Everything the library needs from Windows or
// POSIX goes through these free functions; platform_windows.cpp and
// platform_posix.cpp implement them, and nothing outside this folder includes
// a system header of its own.
#ifndef QUILLARK_PLATFORM_PLATFORM_H_
#define QUILLARK_PLATFORM_PLATFORM_H_

#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <string>

namespace quillark {
namespace platform {

// True in Windows builds: for the few places whose cases differ by target
// (path spellings, devices, ordinals) and can say so in ordinary code.
#if defined(_WIN32)
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// Opaque handle of a loaded shared library; null when none.
using ModuleHandle = void*;

// Loads a shared library by the name given (a bare name lets the platform's
// search order decide: the application folder first on Windows, the calling
// library's RUNPATH on Linux).  Returns null when it cannot be loaded.
ModuleHandle loadModule(const char* name);

// Address of the export `name` of `module`, or null when it has none.
void* findSymbol(ModuleHandle module, const char* name);

// Address of the export numbered `ordinal` of `module`; null when it has
// none, and always null where the platform has no ordinals (POSIX).
void* findOrdinal(ModuleHandle module, int ordinal);

// Releases a handle returned by loadModule; null is ignored.
void freeModule(ModuleHandle module);

// True when a module of that bare name is currently loaded in the process.
// Does not load it and does not change its reference count.
bool isModuleLoaded(const char* name);

// Full path of the host process's executable, read whole however long it
// is (in the ANSI code page on Windows); empty when it cannot be read or,
// on Windows, cannot be spelt in the ANSI code page.  Callers must treat
// the empty text as "no folder", never as the current folder.
std::string executablePath();

// Opens a file as std::fopen does (the path in the ANSI code page on
// Windows).  Null when it cannot be opened, when it is a directory (which
// no caller can read or write as a file), or when the fault seam makes this
// open fail.
std::FILE* openFile(const char* path, const char* mode);

// Moves `file` to byte `offset` from its start, past 2 GiB too (fseek takes
// a long, 32 bits on Windows).  False when the seek fails.
bool seekFile(std::FILE* file, std::uint64_t offset);

// Creates a new scratch file in `folder`, opened for reading and writing
// in binary mode, that no other file can be, and that is gone once it is
// closed or the process ends.  Null when it cannot be made (or the fault
// seam makes this open fail).
std::FILE* openScratchFile(const std::string& folder);

// The path as SQLite takes file names: UTF-8.  On Windows the host's text
// is in the ANSI code page and is converted; elsewhere it is passed on as
// it is.  False when it cannot be converted.
bool sqliteFileName(const std::string& hostPath, std::string* utf8);

// The path separator that this platform's file names use.
char pathSeparator();

// The calls below that take a path reach files past 260 characters on
// Windows too (the wide functions with an extended-length path, converted
// from the ANSI code page), as SQLite's open does.

// Size in bytes of the file at `path`.  False when its attributes cannot be
// read (missing file, no access).
bool fileSize(const char* path, std::uint64_t* size);

// Removes the file at `path`.  True when no file is there afterwards
// (removed now, or missing before).
bool removeFile(const std::string& path);

// An exclusive lock that the operating system holds for this process on a
// lock file, and drops when the process ends however it ends.  The file is
// created when missing and left in place.
using LockHandle = std::intptr_t;
enum class LockResult {
  kLocked,  // the lock is ours; release it with unlockFile
  kBusy,    // another holder has it (any process, or this one)
  kNoFile,  // the file cannot be made or locked here (read-only folder)
};
LockResult lockFile(const std::string& path, LockHandle* handle);
void unlockFile(LockHandle handle);

// Asks the system to begin writing the file's changed data to the disk,
// without waiting for it: a sync of the file later has less left to wait
// for.  A hint only, which promises nothing: nothing happens where the
// system has no such request (only Linux has one), or when the file cannot
// be opened.
void startWritingOut(const std::string& path);

// Replaces the file at `to` with the file at `from` in one step (a rename
// over it); false when it cannot, `to` then being as it was.
bool replaceFile(const std::string& from, const std::string& to);

// True when the file at `path` could be replaced now: it is missing, or a
// file that no other program holds open against it.  A directory, a
// read-only file (on POSIX: one this process may not write, or one with no
// write permission for anybody, which the superuser could still write) or
// (on Windows) a file another program holds open without letting it go
// cannot be replaced.
bool canReplace(const std::string& path);

// Creates the directory `path` (its parent must exist).  True when it
// exists afterwards, whether created now or before.
bool createDirectory(const std::string& path);
// Removes the empty directory `path`.  True when it was removed.
bool removeDirectory(const std::string& path);

// The most memory this process has held resident so far, in bytes (the
// peak working set on Windows, the maximum resident set size elsewhere); 0
// when the system cannot say.
std::uint64_t peakMemoryBytes();

// Milliseconds since an arbitrary fixed point; monotonic and 64 bits wide,
// so it does not wrap during a run.
std::uint64_t tickMillis();

// True when `a` and `b` both name one existing file, however the paths are
// spelt (relative or absolute, "." parts, case where the file system ignores
// it, a hard link or a symbolic link).  False when either cannot be looked
// at, which includes a file that does not exist yet.  Opens nothing for
// writing and shares every access, so a file another program holds open is
// not disturbed.
bool isSameFile(const char* a, const char* b);

// True when `path` names an existing directory (a symbolic link to one
// counts).
bool isDirectory(const std::string& path);

// `path` made absolute against the current directory, spelt as given
// otherwise (no links resolved, no "." or ".." parts folded on POSIX;
// Windows folds them as its own path functions do).  Empty when the
// current directory cannot be read.
std::string absolutePath(const std::string& path);

}  // namespace platform
}  // namespace quillark

#endif  // QUILLARK_PLATFORM_PLATFORM_H_
