/*
 * Runs one-column queries on the session's connection and turns their failures into pending error
 * texts. The table search goes through the general list query, while picking and joining work on
 * lists already in memory.
 */
#include "schema_lookup.h"

#include "sql_statement.h"

namespace orven {

bool findTable(Session* session, const char* name, std::string* canonical) {
  if (name == nullptr) {
    fail("Table name is missing");
    return false;
  }
  std::vector<std::string> found;
  // A failed query has set its own text, and calling fail again would replace it.
  if (!listQuery(session,
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                 "name = ?1 COLLATE NOCASE",
                 name, &found))
    return false;
  if (found.empty()) {
    fail(std::string("Metafile has no table ") + name);
    return false;
  }
  *canonical = found[0];
  return true;
}

bool listQuery(Session* session, const char* sql, const char* parameter,
               std::vector<std::string>* out) {
  SqlStatement query(session->db, sql);
  if (!query.ok()) {
    fail("Cannot read the metafile's schema: " + query.error());
    return false;
  }
  if (parameter != nullptr) query.bindText(1, parameter);
  // Cleared only once the statement is prepared: a failed prepare leaves the caller's list as it
  // was, a failed step leaves the rows read so far.
  out->clear();
  int rc;
  while ((rc = query.step()) == SQLITE_ROW) out->push_back(query.text(0));
  if (rc != SQLITE_DONE) {
    fail("Cannot read the metafile's schema: " + sqlError(session->db));
    return false;
  }
  return true;
}

bool pickEntry(const std::vector<std::string>& list, int index,
               const std::string& owner, const char* what, std::string* out) {
  // With three entries, 0 to 2 pass while -1 and 3 fail, leaving *out unchanged.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    fail(owner + " has no " + what + " " + std::to_string(index));
    return false;
  }
  *out = list[static_cast<size_t>(index)];
  return true;
}

std::string joined(const std::vector<std::string>& texts, char separator) {
  std::string result;
  for (size_t i = 0; i < texts.size(); ++i) {
    // No separator before the first text: "a" and "b" with ',' give "a,b", and an empty list gives
    // "".
    if (i > 0) result += separator;
    result += texts[i];
  }
  return result;
}

}  // namespace orven
