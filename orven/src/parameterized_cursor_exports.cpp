// Parameterized cursors: a query prepared once under a name and opened many
// times with different bindings.  Opening materialises the rows into the
// plain cursor of the same name, which the cursor exports then read.
#include "cursor_lookup.h"
#include "export_guard.h"
#include "orven50/orven50.h"
#include "read_only_query.h"

namespace orven {
namespace {

// The prepared query `name` of session `handle`, or null after fail().
SqlStatement* findPrepared(int handle, const char* name) {
  // The name is looked up within the core of this session, so two sessions can use the same cursor
  // name for different queries.
  CoreState* core = findCore(handle);
  if (core == nullptr) return nullptr;
  if (name == nullptr) {
    fail("Cursor name is missing");
    return nullptr;
  }
  auto it = core->prepared.find(name);
  if (it == core->prepared.end()) {
    fail(std::string("No prepared cursor ") + name);
    return nullptr;
  }
  // Points into core->prepared: do not use it once Edit_ReleaseParameterizedCursor has erased the
  // entry.
  return &it->second;
}

// Checks a 1-based parameter index against the prepared query.
bool parameterExists(SqlStatement* statement, const char* name, int index) {
  // SQLite numbers parameters from 1. A query with two plain ? marks accepts 1 and 2, while 0 and
  // 3 fail; a query without parameters has a count of 0, so each index fails.
  if (index >= 1 && index <= sqlite3_bind_parameter_count(statement->get()))
    return true;
  fail(std::string("Cursor ") + name + " has no parameter " +
       std::to_string(index));
  return false;
}

// Prepares the query and stores it under the name, replacing an earlier one. Rows already opened
// under that name stay as they are until the next open.
int prepare(int handle, const char* name, const char* query) {
  Session* session = findSession(handle);
  if (session == nullptr) return -1;
  if (name == nullptr) return fail("Cursor name is missing");
  std::string reason;
  SqlStatement statement = prepareReadOnlyQuery(session->db, query, &reason);
  // Returns before the map is touched, so a query that cannot be prepared leaves the earlier one
  // of that name in place.
  if (!statement.ok()) return fail("Cursor " + std::string(name) + ": " + reason);
  session->core->prepared[name] = std::move(statement);
  return 0;
}

// Runs the prepared query with the bindings it has now and keeps the rows under the same name in
// core->cursors. A later bind does not change these rows; the query must be opened again to see
// the new value.
int open(int handle, const char* name) {
  SqlStatement* statement = findPrepared(handle, name);
  if (statement == nullptr) return -1;
  Cursor cursor;
  std::string reason;
  // Rows go into a local cursor first, so a read that fails halfway leaves the previously opened
  // rows untouched.
  if (!readRows(*statement, &cursor.rows, &reason))
    return fail("Cursor " + std::string(name) + ": " + reason);
  // findPrepared has already found the core of this handle, so the second lookup is not checked
  // for null.
  findCore(handle)->cursors[name] = std::move(cursor);
  return 0;
}

}  // namespace
}  // namespace orven

using orven::guarded;

extern "C" int ORVEN_CALL Edit_PrepareParameterizedCursor(int handle,
                                                          const char* cursorName,
                                                          const char* query) {
  ORVEN_ENTER("Edit_PrepareParameterizedCursor");
  return guarded("Edit_PrepareParameterizedCursor",
                 [&] { return orven::prepare(handle, cursorName, query); });
}

extern "C" int ORVEN_CALL Edit_BindIntParameter(int handle,
                                                const char* cursorName,
                                                int index, int value) {
  ORVEN_ENTER("Edit_BindIntParameter");
  return guarded("Edit_BindIntParameter", [&] {
    orven::SqlStatement* statement = orven::findPrepared(handle, cursorName);
    if (statement == nullptr ||
        !orven::parameterExists(statement, cursorName, index))
      return -1;
    // SQLite rejects a bind on a statement that has been stepped and not reset, and opening the
    // cursor steps it. A reset keeps the other bindings, so a caller can change one parameter of
    // several between two opens.
    statement->reset();
    if (!statement->bindInt(index, value))
      return orven::fail(std::string("Cursor ") + cursorName +
                         ": cannot bind parameter " + std::to_string(index));
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_BindTextParameter(int handle,
                                                 const char* cursorName,
                                                 int index, const char* value) {
  ORVEN_ENTER("Edit_BindTextParameter");
  return guarded("Edit_BindTextParameter", [&] {
    orven::SqlStatement* statement = orven::findPrepared(handle, cursorName);
    if (statement == nullptr ||
        !orven::parameterExists(statement, cursorName, index))
      return -1;
    // Needed before the bind for the same reason as in Edit_BindIntParameter.
    statement->reset();
    if (!statement->bindText(index, value))
      return orven::fail(std::string("Cursor ") + cursorName +
                         ": cannot bind parameter " + std::to_string(index));
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_OpenParameterizedCursor(int handle,
                                                       const char* cursorName) {
  ORVEN_ENTER("Edit_OpenParameterizedCursor");
  return guarded("Edit_OpenParameterizedCursor",
                 [&] { return orven::open(handle, cursorName); });
}

extern "C" int ORVEN_CALL Edit_ResetParameterizedCursor(int handle,
                                                        const char* cursorName) {
  ORVEN_ENTER("Edit_ResetParameterizedCursor");
  return guarded("Edit_ResetParameterizedCursor", [&] {
    orven::SqlStatement* statement = orven::findPrepared(handle, cursorName);
    if (statement == nullptr) return -1;
    statement->reset();
    // In SQLite a reset alone keeps the bound values. Clearing sets them to NULL, so a parameter
    // that is not bound again reads as NULL at the next open. The rows already opened are not
    // affected.
    statement->clearBindings();
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_ReleaseParameterizedCursor(int handle,
                                                          const char* cursorName) {
  ORVEN_ENTER("Edit_ReleaseParameterizedCursor");
  return guarded("Edit_ReleaseParameterizedCursor", [&] {
    // Used only as a check: an unknown handle or name returns here, before anything is erased.
    if (orven::findPrepared(handle, cursorName) == nullptr) return -1;
    orven::CoreState* core = orven::findCore(handle);
    core->prepared.erase(cursorName);
    // The opened rows go together with their query. Erasing by name does nothing when no cursor is
    // stored under it, as when the query was never opened.
    core->cursors.erase(cursorName);
    return 0;
  });
}
