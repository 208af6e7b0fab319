// The exports that work on metafile files rather than on an open session:
// creating and compacting, and the two writers that a read-only engine
// refuses.
#include "catalogue_schema.h"
#include "export_guard.h"
#include "orven50/orven50.h"
#include "session_table.h"
#include "sql_statement.h"

#include <cstdio>

namespace orven {
namespace {

const char kReadOnly[] = "The metafile is opened read-only";

// Fails with `text`, also copied into the caller's error buffer.
int failInto(const std::string& text, char* errorText, int errorTextSize) {
  copyOut(text, errorText, errorTextSize);
  return fail(text);
}

// Makes sure that no file is there, creates one, then writes the schema and the version row.
// Returns 0 on success; a failure goes through failInto, so the caller finds its text in the
// buffer as well.
int createMetafile(const char* path, char* errorText, int errorTextSize) {
  // Emptied before any check, so that a successful call does not leave an older message in the
  // caller's buffer.
  copyOut("", errorText, errorTextSize);
  if (path == nullptr || *path == '\0')
    return failInto("Edit_CreateNewMetafile needs a metafile path", errorText,
                    errorTextSize);
  std::string file = sqlitePath(path);
  // Opening without SQLITE_OPEN_CREATE succeeds only for a file that exists;
  // an existing file is never overwritten.
  if (openSqlConnection(file, SQLITE_OPEN_READONLY, nullptr))
    return failInto("Metafile " + std::string(path) + " already exists",
                    errorText, errorTextSize);
  std::string error;
  bool created = false;
  {
    // The inner block closes the connection before the clean-up below: Windows does not delete a
    // file that SQLite still holds open. The two strings live outside the block because the
    // message needs them afterwards.
    SqlConnection db = openSqlConnection(
        file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error);
    // The chain stops at the first step that fails. BEGIN ties the tables and the StructureVersion
    // row together: nothing is kept unless the COMMIT at the end of the last string is reached, so
    // no half-built catalogue can pass for a finished one.
    created = db && execSql(db.get(), "BEGIN", &error) &&
              execSql(db.get(), catalogueSchemaSql().c_str(), &error) &&
              execSql(db.get(),
                      "INSERT INTO EE_MetafileInfo VALUES "
                      "('StructureVersion', '1');COMMIT",
                      &error);
  }
  if (!created) {
    std::remove(path);
    return failInto("Metafile " + std::string(path) + " cannot be created (" +
                        error + ")",
                    errorText, errorTextSize);
  }
  return 0;
}

int compactMetafile(const char* path, char* errorText, int errorTextSize) {
  copyOut("", errorText, errorTextSize);
  if (path == nullptr || *path == '\0')
    return failInto("Edit_CompactMetafile needs a metafile path", errorText,
                    errorTextSize);
  // VACUUM rewrites the whole database and can fail while another connection is using it, so an
  // open metafile is turned down before a connection is made.
  if (isPathOpen(path))
    return failInto("Metafile " + std::string(path) + " is open", errorText,
                    errorTextSize);
  std::string error;
  // Without SQLITE_OPEN_CREATE a mistyped path is an error; with it, SQLite would make a new,
  // empty database there.
  SqlConnection db =
      openSqlConnection(sqlitePath(path), SQLITE_OPEN_READWRITE, &error);
  if (!db)
    return failInto("Metafile " + std::string(path) + " cannot be opened (" +
                        error + ")",
                    errorText, errorTextSize);
  // SQLite refuses VACUUM inside a transaction, so there is no BEGIN here, unlike in
  // createMetafile.
  if (!execSql(db.get(), "VACUUM", &error))
    return failInto("Metafile " + std::string(path) + " cannot be compacted (" +
                        error + ")",
                    errorText, errorTextSize);
  return 0;
}

}  // namespace
}  // namespace orven

using orven::guarded;

extern "C" int ORVEN_CALL Edit_CreateNewMetafile(const char* metafilePath,
                                                 char* errorText,
                                                 int errorTextSize) {
  ORVEN_ENTER("Edit_CreateNewMetafile");
  return guarded("Edit_CreateNewMetafile", [&] {
    return orven::createMetafile(metafilePath, errorText, errorTextSize);
  });
}

extern "C" int ORVEN_CALL Edit_CompactMetafile(const char* metafilePath,
                                               char* errorText,
                                               int errorTextSize) {
  ORVEN_ENTER("Edit_CompactMetafile");
  return guarded("Edit_CompactMetafile", [&] {
    return orven::compactMetafile(metafilePath, errorText, errorTextSize);
  });
}

extern "C" int ORVEN_CALL Edit_UpdateMetafile(int handle, const char*,
                                              char* errorText,
                                              int errorTextSize) {
  ORVEN_ENTER("Edit_UpdateMetafile");
  return guarded("Edit_UpdateMetafile", [&] {
    // The handle is checked first, so a wrong handle is reported as such and not as a read-only
    // metafile. The second argument is not looked at in either case.
    if (orven::findSession(handle) == nullptr) {
      orven::copyOut("Invalid metafile handle " + std::to_string(handle),
                     errorText, errorTextSize);
      return -1;
    }
    return orven::failInto(orven::kReadOnly, errorText, errorTextSize);
  });
}

extern "C" int ORVEN_CALL Edit_UpdateAllAccessField(int handle, const char*,
                                                    const char*, const char*) {
  ORVEN_ENTER("Edit_UpdateAllAccessField");
  return guarded("Edit_UpdateAllAccessField", [&] {
    if (orven::findSession(handle) == nullptr) return -1;
    // This export has no error buffer to fill, so it calls fail directly where Edit_UpdateMetafile
    // uses failInto.
    return orven::fail(orven::kReadOnly);
  });
}
