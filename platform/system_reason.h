// The system's reason, as a host tells its user: why a file cannot be
// written, why a shared library cannot be loaded, where a loaded library
// lives.  The library's own messages about the files of its run folder and
// about the engine are fixed texts; the command line and the tests ask
// these functions after the fact, for the same path, to say why.
#ifndef QUILLARK_PLATFORM_SYSTEM_REASON_H_
#define QUILLARK_PLATFORM_SYSTEM_REASON_H_

#include <string>

namespace quillark {
namespace platform {

// Why the file at `path` cannot be opened for writing now: the system's
// text ("Permission denied", "Is a directory", "Read-only file system",
// "Access is denied." ...), or "" when it could be.  Changes nothing: an
// existing file is opened without truncating it, and for a missing one
// only its folder is looked at (on Windows a probe file is created there
// and deleted at once).
std::string writeRefusal(const std::string& path);

// Why the shared library `name` (a bare name takes the platform's search
// order) cannot be loaded: the system's text (dlerror, or the text of
// GetLastError), or "" when it loads (it is released again).
std::string loadRefusal(const std::string& name);

// Full path of the loaded module holding `address` (an exported function
// of it), or "" when it cannot be told.
std::string modulePathOf(const void* address);

}  // namespace platform
}  // namespace quillark

#endif  // QUILLARK_PLATFORM_SYSTEM_REASON_H_
