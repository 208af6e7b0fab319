// The core's side of the session table: opening and closing sessions and
// reading the pending error texts.  findSession, fail and copyOut (shared with
// the edit runtime) are declared in session.h.
#ifndef ORVEN_SESSION_TABLE_H_
#define ORVEN_SESSION_TABLE_H_

#include <memory>
#include <string>

#include "session.h"

namespace orven {

// Enters `session` in the table under the next unused handle (1, 2, ...;
// never reused within the process), sets session->handle and returns it.
int addSession(std::unique_ptr<Session> session);

// Takes the session of `handle` out of the table, or null when there is none
// (no error text is set).  Afterwards findSession(handle) fails.
std::unique_ptr<Session> takeSession(int handle);

// Releases everything a session holds: the runtime state, the core state (its
// cursors and statements), an open bracket (rolled back) and the connection.
void closeSession(std::unique_ptr<Session> session);

// Number of open sessions.
int openSessionCount();

// True when some open session was opened with exactly this path text.
bool isPathOpen(const std::string& path);

// Number of pending error texts.
int pendingErrorCount();
// The pending text number `index` (from 1) into *text; false when there is
// no such text.  Never changes the texts.
bool pendingError(int index, std::string* text);

}  // namespace orven

#endif  // ORVEN_SESSION_TABLE_H_
