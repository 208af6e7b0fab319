// The console side of the operating-system layer, for command-line hosts:
// the terminal's width, the stop requests of the user and the system, and
// moving a standard stream aside while a library writes to it.
#ifndef QUILLARK_PLATFORM_CONSOLE_H_
#define QUILLARK_PLATFORM_CONSOLE_H_

#include <cstdio>
#include <string>

namespace quillark {
namespace platform {

// Columns of the terminal that `stream` writes to; 0 when it is not a
// terminal or its size cannot be read.
int terminalWidth(std::FILE* stream);

// Calls `handler` once when the program is asked to stop: Ctrl-C, SIGTERM
// or SIGHUP on POSIX; Ctrl-C, Ctrl-Break or the console being closed on
// Windows.  The handler may run in a signal context or on another thread,
// so it must only set atomic flags.  The same request a second time ends
// the program as it would have without the handler.  When the console is
// closed, Windows ends the process once the handler returns, so the handler
// thread waits (up to the few seconds Windows allows) for the program to
// finish on its own.
void onStopRequest(void (*handler)());

// The descriptor under `stream`.
int descriptorOf(std::FILE* stream);

// A new descriptor for what `fd` refers to; -1 on failure.
int duplicateDescriptor(int fd);

// Makes `target` refer to what `source` refers to; false on failure.
bool redirectDescriptor(int source, int target);

// Closes a descriptor; -1 is ignored.
void closeDescriptor(int fd);

// Creates a new empty file of a unique name in the system's folder for
// temporary files, opened for reading and writing in binary mode.  Returns
// its descriptor and sets *path, or -1 (errno set) when it cannot.
int createTemporaryFile(std::string* path);
// The same in `folder`.
int createTemporaryFileIn(const std::string& folder, std::string* path);

// A stream over `fd`, which it then owns (fclose closes fd); null on
// failure, fd then still the caller's.
std::FILE* streamOf(int fd, const char* mode);

// Switches `stream` to binary (no line-end translation) or back to text
// mode.  Does nothing where the two are the same.
void setBinaryMode(std::FILE* stream, bool binary);

}  // namespace platform
}  // namespace quillark

#endif  // QUILLARK_PLATFORM_CONSOLE_H_
