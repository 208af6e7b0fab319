// The engine's shared state: open metafiles (sessions), the pending error
// texts and the call guard.  The engine core (metafile, cursors, catalogue
// functions) and the edit runtime (edit sets, runs, summaries) both build on
// this header; neither reaches into the other's private state.
//
// Threading: the session table, the error texts and the guard are safe to use
// from several threads.  One handle is used by one thread at a time (the
// caller's contract); no engine lock is held while a caller's callback runs,
// so callbacks may call back into the engine on the same handle.
#ifndef ORVEN_SESSION_H_
#define ORVEN_SESSION_H_

#include <sqlite3.h>

#include <string>
#include <vector>

namespace orven {

// Per-session state of the edit runtime (edit sets, options, never-skip
// fields, the record last run).  Defined and owned by the edit runtime.
struct EditRuntime;
// Destroys a runtime created by the edit runtime; null is ignored.  Called
// by the core when the session closes.
void destroyEditRuntime(EditRuntime* runtime);

// Per-session state of the core (cursors, read data, transaction depth).
// Defined and owned by the core.
struct CoreState;

// One open metafile.
struct Session {
  int handle = -1;
  std::string path;
  sqlite3* db = nullptr;            // read-only connection to the metafile
  CoreState* core = nullptr;        // the core's own state
  EditRuntime* runtime = nullptr;   // created on first use by the edit runtime
};

// The open session of `handle`, or null after setting the pending error text
// "Invalid metafile handle <handle>".  The pointer stays valid until the
// handle is closed with Edit_Exit.
Session* findSession(int handle);

// Replaces the pending error texts with `text` and returns -1, so that a
// failing export can `return fail("...")`.
int fail(const std::string& text);
// Replaces the pending error texts with `texts` (in order) and returns -1.
int failAll(const std::vector<std::string>& texts);

// The number of the export `functionName` for callAllowed, or -1.
int functionNumber(const char* functionName);

// Counts a call of the export numbered `function` and applies the faults
// that Orven_TestControl injected.  False means the call must return -1 at
// once: the injected error text is then already pending.  Every export, the
// 65 and none other, starts with ORVEN_ENTER, which looks its name up once.
bool callAllowed(int function);
#define ORVEN_ENTER(name)                                                 \
  do {                                                                    \
    static const int orvenFunction = ::orven::functionNumber(name);       \
    if (!::orven::callAllowed(orvenFunction)) return -1;                  \
  } while (0)

// Copies text into a caller's buffer of `size` bytes: at most size - 1 bytes
// and a terminating zero.  Nothing is written when buffer is null or size < 1.
// Returns false when the text had to be cut (the buffer still holds the cut,
// terminated text).
bool copyOut(const std::string& text, char* buffer, int size);

// The shared body of the exports that hand out a stored value and its size:
// stores the value's length + 1 in *size (when size is given) and copies the
// value as copyOut does.  -1 when value is null (the lookup that produced it
// has already set the error text).
int copyValue(const std::string* value, int* size, char* buffer,
              int bufferSize);

}  // namespace orven

#endif  // ORVEN_SESSION_H_
