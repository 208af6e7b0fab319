// Edit_Initialize and Edit_Exit: opening a metafile as a session and closing
// it again.
#include <algorithm>
#include <cctype>
#include <exception>

#include "catalogue_schema.h"
#include "core_state.h"
#include "orven50/orven50.h"
#include "session.h"
#include "session_table.h"
#include "sql_statement.h"

namespace orven {
namespace {

std::string lowered(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Opens `path` read-only and checks that it is a metafile.  Returns the
// connection, or an empty one with the reasons (one per missing table) in
// *reasons.
SqlConnection openMetafile(const std::string& path,
                           std::vector<std::string>* reasons) {
  std::string error;
  SqlConnection db =
      openSqlConnection(sqlitePath(path.c_str()), SQLITE_OPEN_READONLY, &error);
  if (!db) {
    reasons->push_back("Metafile " + path + " cannot be opened (" + error + ")");
    return db;
  }
  // Another program may be writing the metafile: wait for its commit rather
  // than fail a read at once.
  sqlite3_busy_timeout(db.get(), 2000);
  // SQLite reads the file only now: a file that is not a database fails here.
  SqlStatement tables(db.get(),
                      "SELECT name FROM sqlite_master WHERE type = 'table'");
  std::vector<std::string> present;
  int rc = tables.ok() ? tables.step() : SQLITE_ERROR;
  while (rc == SQLITE_ROW) {
    present.push_back(lowered(tables.text(0)));
    rc = tables.step();
  }
  if (rc != SQLITE_DONE) {
    std::string why = tables.ok() ? sqlError(db.get()) : tables.error();
    reasons->push_back("Metafile " + path + " is not an SQLite database (" +
                       why + ")");
    return SqlConnection();
  }
  for (const std::string& name : catalogueTableNames()) {
    if (std::find(present.begin(), present.end(), lowered(name)) ==
        present.end())
      reasons->push_back("Metafile " + path + " lacks table " + name);
  }
  if (!reasons->empty()) return SqlConnection();
  return db;
}

int initialize(int* handle, const char* metafilePath, char* errorText,
               int errorTextSize, int* version) {
  if (version != nullptr) *version = 0;
  copyOut("", errorText, errorTextSize);
  std::vector<std::string> reasons;
  SqlConnection db;
  if (handle == nullptr) {
    reasons.push_back("Edit_Initialize needs a place for the handle");
  } else if (metafilePath == nullptr || *metafilePath == '\0') {
    reasons.push_back("Edit_Initialize needs a metafile path");
  } else {
    db = openMetafile(metafilePath, &reasons);
  }
  if (!db) {
    copyOut(reasons.front(), errorText, errorTextSize);
    return failAll(reasons);
  }
  auto session = std::make_unique<Session>();
  session->path = metafilePath;
  session->core = new CoreState();
  session->db = db.release();
  *handle = addSession(std::move(session));
  return 0;
}

}  // namespace
}  // namespace orven

extern "C" int ORVEN_CALL Edit_Initialize(int* handle, const char* metafilePath,
                                          char* errorText, int errorTextSize,
                                          int* version) {
  ORVEN_ENTER("Edit_Initialize");
  try {
    return orven::initialize(handle, metafilePath, errorText, errorTextSize,
                             version);
  } catch (const std::exception& e) {
    orven::copyOut(e.what(), errorText, errorTextSize);
    return orven::fail(std::string("Edit_Initialize failed: ") + e.what());
  } catch (...) {
    return orven::fail("Edit_Initialize failed");
  }
}

extern "C" int ORVEN_CALL Edit_Exit(int handle) {
  ORVEN_ENTER("Edit_Exit");
  try {
    std::unique_ptr<orven::Session> session = orven::takeSession(handle);
    if (!session)
      return orven::fail("Invalid metafile handle " + std::to_string(handle));
    orven::closeSession(std::move(session));
    return 0;
  } catch (...) {
    return orven::fail("Edit_Exit failed");
  }
}
