// The engine's own version and the versions a metafile records about itself
// in EE_MetafileInfo.
#include "export_guard.h"
#include "orven50/orven50.h"
#include "sql_statement.h"

namespace orven {
namespace {

const char kEngineVersion[] = "ORVEN50 reference engine 5.0.0";

// Copies the EE_MetafileInfo value of `key` ("" when the row is missing).
int copyInfo(int handle, const char* key, char* buffer, int size) {
  // An unknown handle ends here with -1, before a statement is prepared and without composing a
  // message at this point.
  Session* session = findSession(handle);
  if (session == nullptr) return -1;
  // The key is bound as ?1, so one SQL text serves the three getters below, which differ only in
  // the key they pass.
  SqlStatement query(session->db,
                     "SELECT Value FROM EE_MetafileInfo WHERE Key = ?1");
  if (!query.ok()) return fail("Cannot read EE_MetafileInfo: " + query.error());
  query.bindText(1, key);
  int rc = query.step();
  // SQLITE_DONE means the query ran and found no such key, which is not an error. Other results,
  // such as SQLITE_BUSY, fail before copyOut is reached.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    return fail("Cannot read EE_MetafileInfo: " + sqlError(session->db));
  // Column 0 may be read only while the statement stands on a row. Without a Comment row, copyOut
  // gets an empty string and the result is still 0, so success alone does not tell a missing row
  // from an empty value.
  copyOut(rc == SQLITE_ROW ? query.text(0) : std::string(), buffer, size);
  return 0;
}

}  // namespace
}  // namespace orven

// Takes no handle and runs no query, since the text is a constant.
extern "C" int ORVEN_CALL Edit_GetEngineVersion(char* buffer, int size) {
  ORVEN_ENTER("Edit_GetEngineVersion");
  return orven::guarded("Edit_GetEngineVersion", [&] {
    orven::copyOut(orven::kEngineVersion, buffer, size);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetMetafileVersion(int handle, char* buffer,
                                                  int size) {
  ORVEN_ENTER("Edit_GetMetafileVersion");
  return orven::guarded("Edit_GetMetafileVersion", [&] {
    return orven::copyInfo(handle, "Version", buffer, size);
  });
}

extern "C" int ORVEN_CALL Edit_GetMetafileStructureVersion(int handle,
                                                           char* buffer,
                                                           int size) {
  ORVEN_ENTER("Edit_GetMetafileStructureVersion");
  return orven::guarded("Edit_GetMetafileStructureVersion", [&] {
    return orven::copyInfo(handle, "StructureVersion", buffer, size);
  });
}

extern "C" int ORVEN_CALL Edit_GetMetafileComment(int handle, char* buffer,
                                                  int size) {
  ORVEN_ENTER("Edit_GetMetafileComment");
  return orven::guarded("Edit_GetMetafileComment", [&] {
    return orven::copyInfo(handle, "Comment", buffer, size);
  });
}
