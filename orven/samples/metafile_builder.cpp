#include "metafile_builder.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "catalogue_schema.h"
#include "sql_statement.h"

namespace orven_samples {
namespace {

// Line (from 1) of the first character that is not blank at or after
// `offset`.
int lineOfStatement(const std::string& text, size_t offset) {
  // Blanks after the previous statement belong to the next one's text, so without this skip the
  // line reported would be too low: for "\n\nDROP" at offset 0 the answer is 3.
  while (offset < text.size() &&
         std::isspace(static_cast<unsigned char>(text[offset])))
    ++offset;
  int line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}

bool runStatements(sqlite3* db, const std::string& sqlText,
                   std::string* error) {
  size_t offset = 0;
  while (offset < sqlText.size()) {
    std::string_view rest(sqlText.data() + offset, sqlText.size() - offset);
    orven::SqlStatement statement(db, rest);
    if (!statement.ok()) {
      if (statement.error().empty()) return true;  // only comments are left
      *error = "line " + std::to_string(lineOfStatement(sqlText, offset)) +
               ": " + statement.error();
      return false;
    }
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      *error = "line " + std::to_string(lineOfStatement(sqlText, offset)) +
               ": " + orven::sqlError(db);
      return false;
    }
    if (statement.consumed() == 0) break;
    offset += statement.consumed();
  }
  return true;
}

}  // namespace

bool buildMetafile(const std::string& sqlText, const std::string& path,
                   std::string* error) {
  std::string reason;
  std::remove(path.c_str());
  bool built = false;
  {
    orven::SqlConnection db = orven::openSqlConnection(
        orven::sqlitePath(path.c_str()),
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &reason);
    // A metafile is rebuilt from its text whenever it is lost, so it needs
    // no protection against a crash half-way.
    if (db && orven::execSql(db.get(),
                             "PRAGMA journal_mode = MEMORY;"
                             "PRAGMA synchronous = OFF;",
                             &reason)) {
      built = runStatements(db.get(), sqlText, &reason);
      // Autocommit is off here when the text opened a transaction that the failing statement left
      // unfinished.
      if (!built && !sqlite3_get_autocommit(db.get()))
        orven::execSql(db.get(), "ROLLBACK", nullptr);
    }
  }
  if (!built) {
    std::remove(path.c_str());
    if (error) *error = reason;
  }
  return built;
}

const std::string& metafileSchemaSql() { return orven::catalogueSchemaSql(); }

}  // namespace orven_samples
