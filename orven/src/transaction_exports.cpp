// Ew_BeginTrans / Ew_CommitTrans: a bracket around a caller's queries, so
// that they all see the metafile as it was when the outermost bracket began.
// Brackets nest; only the outermost one touches the connection.
#include "cursor_lookup.h"
#include "export_guard.h"
#include "orven50/orven50.h"

namespace orven {
namespace {

int begin(int handle) {
  Session* session = findSession(handle);
  if (session == nullptr) return -1;
  CoreState* core = session->core;
  if (core->transactionDepth == 0) {
    std::string error;
    // BEGIN alone defers the read lock to the first read; the read right
    // after it takes the snapshot now.
    if (!execSql(session->db,
                 "BEGIN; SELECT count(*) FROM sqlite_master;", &error)) {
      if (!sqlite3_get_autocommit(session->db))
        execSql(session->db, "ROLLBACK", nullptr);
      return fail("Ew_BeginTrans: " + error);
    }
  }
  ++core->transactionDepth;
  return 0;
}

int commit(int handle) {
  Session* session = findSession(handle);
  if (session == nullptr) return -1;
  CoreState* core = session->core;
  if (core->transactionDepth == 0)
    return fail("Ew_CommitTrans without Ew_BeginTrans");
  if (core->transactionDepth == 1) {
    std::string error;
    if (!execSql(session->db, "COMMIT", &error))
      return fail("Ew_CommitTrans: " + error);
  }
  --core->transactionDepth;
  return 0;
}

}  // namespace
}  // namespace orven

extern "C" int ORVEN_CALL Ew_BeginTrans(int handle) {
  ORVEN_ENTER("Ew_BeginTrans");
  return orven::guarded("Ew_BeginTrans", [&] { return orven::begin(handle); });
}

extern "C" int ORVEN_CALL Ew_CommitTrans(int handle) {
  ORVEN_ENTER("Ew_CommitTrans");
  return orven::guarded("Ew_CommitTrans", [&] { return orven::commit(handle); });
}
