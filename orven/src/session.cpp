// The session table and the pending error texts: the engine's only state
// that outlives a call besides the test hook's.
#include <map>
#include <mutex>

#include "core_state.h"
#include "session.h"
#include "session_table.h"

namespace orven {
namespace {

// Sessions by handle.  Sessions still open when the library is unloaded are
// closed properly, so that their files and memory are released.
class SessionTable {
 public:
  // Moving each session out leaves null pointers in the map, which the map's own destructor then
  // discards.
  ~SessionTable() {
    for (auto& entry : sessions_) closeSession(std::move(entry.second));
  }
  std::mutex mutex;
  std::map<int, std::unique_ptr<Session>>& sessions() { return sessions_; }
  int nextHandle = 1;

 private:
  std::map<int, std::unique_ptr<Session>> sessions_;
};

SessionTable& table() {
  static SessionTable instance;
  return instance;
}

struct PendingErrors {
  std::mutex mutex;
  std::vector<std::string> texts;
};

PendingErrors& pending() {
  static PendingErrors instance;
  return instance;
}

}  // namespace

int addSession(std::unique_ptr<Session> session) {
  SessionTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  int handle = t.nextHandle++;
  // Set while the lock is held, so a thread that finds the session in the table also sees its
  // handle.
  session->handle = handle;
  t.sessions()[handle] = std::move(session);
  return handle;
}

std::unique_ptr<Session> takeSession(int handle) {
  SessionTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.sessions().find(handle);
  if (it == t.sessions().end()) return nullptr;
  // Moved out before the erase, which would otherwise delete the Session without releasing the raw
  // pointers it holds. The caller then owns it and can close it with the table unlocked.
  std::unique_ptr<Session> session = std::move(it->second);
  t.sessions().erase(it);
  return session;
}

void closeSession(std::unique_ptr<Session> session) {
  if (!session) return;
  // The runtime and the cursors hold statements on the connection: they go
  // first, so that the rollback and the close find nothing active.
  destroyEditRuntime(session->runtime);
  // Dropped even when the runtime is busy and was only marked closed: the last BusyScope frees it
  // later through its own pointer.
  session->runtime = nullptr;
  delete session->core;
  session->core = nullptr;
  if (session->db != nullptr) {
    // SQLite turns autocommit off while a transaction is open, so ROLLBACK is sent only then. Its
    // result is ignored and the connection is closed either way.
    if (!sqlite3_get_autocommit(session->db))
      sqlite3_exec(session->db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(session->db);
    session->db = nullptr;
  }
}

int openSessionCount() {
  SessionTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return static_cast<int>(t.sessions().size());
}

bool isPathOpen(const std::string& path) {
  SessionTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const auto& entry : t.sessions())
    if (entry.second->path == path) return true;
  return false;
}

Session* findSession(int handle) {
  {
    SessionTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.sessions().find(handle);
    if (it != t.sessions().end()) return it->second.get();
  }
  // The inner block has released the table's mutex by now, so it is not held while fail takes the
  // mutex of the error texts.
  fail("Invalid metafile handle " + std::to_string(handle));
  return nullptr;
}

int fail(const std::string& text) {
  return failAll(std::vector<std::string>{text});
}

int failAll(const std::vector<std::string>& texts) {
  PendingErrors& p = pending();
  std::lock_guard<std::mutex> lock(p.mutex);
  // One list serves the whole process, not one per handle or thread, so the latest failure
  // replaces the texts of the one before.
  p.texts = texts;
  return -1;
}

int pendingErrorCount() {
  PendingErrors& p = pending();
  std::lock_guard<std::mutex> lock(p.mutex);
  return static_cast<int>(p.texts.size());
}

bool pendingError(int index, std::string* text) {
  PendingErrors& p = pending();
  std::lock_guard<std::mutex> lock(p.mutex);
  // With two texts, 1 and 2 pass while 0 and 3 return false and leave *text unchanged.
  if (index < 1 || index > static_cast<int>(p.texts.size())) return false;
  *text = p.texts[static_cast<size_t>(index) - 1];
  return true;
}

bool copyOut(const std::string& text, char* buffer, int size) {
  // Without a usable buffer only an empty text counts as copied in full.
  if (buffer == nullptr || size < 1) return text.empty();
  // One byte is kept for the terminating zero: "abcde" with size 4 gives room 3, stores "abc" and
  // returns false, while "abc" fits and returns true.
  size_t room = static_cast<size_t>(size) - 1;
  size_t n = text.size() < room ? text.size() : room;
  text.copy(buffer, n);
  buffer[n] = '\0';
  return n == text.size();
}

int copyValue(const std::string* value, int* size, char* buffer,
              int bufferSize) {
  if (value == nullptr) return -1;
  // Counts the terminating zero, so "abc" gives 4. It is stored whether or not the buffer can hold
  // the value, and a cut copy still returns 0, so a caller can ask for the size first with a null
  // buffer.
  if (size != nullptr) *size = static_cast<int>(value->size()) + 1;
  copyOut(*value, buffer, bufferSize);
  return 0;
}

}  // namespace orven
