/*
 * Passes a query through successively deeper checks: is there any text, does it open with an
 * allowed keyword, does SQLite compile it, does SQLite call it read-only, and does anything follow
 * the first statement. Each refusal fills *reason and returns an empty statement. On success
 * *reason is left untouched, so callers must judge by the returned statement.
 */
#include "read_only_query.h"

#include <cctype>
#include <cstring>

namespace orven {
namespace {

// Skips blanks and SQL comments (and semicolons when `semicolons`).
const char* skipFiller(const char* p, bool semicolons) {
  for (;;) {
    if (std::isspace(static_cast<unsigned char>(*p)) ||
        (semicolons && *p == ';')) {
      ++p;
    } else if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* end = std::strstr(p + 2, "*/");
      // An unclosed block comment swallows the rest of the text, leaving p on the terminating
      // zero.
      p = end ? end + 2 : p + std::strlen(p);
    } else {
      return p;
    }
  }
}

bool startsWithKeyword(const char* p, const char* keyword) {
  size_t n = std::strlen(keyword);
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(p[i])) != keyword[i])
      return false;
  unsigned char next = static_cast<unsigned char>(p[n]);
  // Demands a whole word: "SELECT*" passes, "SELECTED" and "WITH_X" do not.
  return !(std::isalnum(next) || next == '_');
}

}  // namespace

SqlStatement prepareReadOnlyQuery(sqlite3* db, const char* query,
                                  std::string* reason) {
  if (query == nullptr || *skipFiller(query, true) == '\0') {
    *reason = "The query is empty";
    return SqlStatement();
  }
  // Semicolons stay in place here, so ";SELECT 1" is refused by the keyword test.
  const char* start = skipFiller(query, false);
  if (!startsWithKeyword(start, "SELECT") && !startsWithKeyword(start, "WITH")) {
    *reason = std::string("Only a SELECT query is allowed: ") + query;
    return SqlStatement();
  }
  SqlStatement statement(db, start);
  if (!statement.ok()) {
    *reason = "The query cannot be prepared: " + statement.error();
    return SqlStatement();
  }
  // The keyword alone is not enough, because WITH can also introduce an INSERT, UPDATE or DELETE.
  if (!sqlite3_stmt_readonly(statement.get())) {
    *reason = std::string("Only a read-only query is allowed: ") + query;
    return SqlStatement();
  }
  // consumed() is counted from start, the text that was prepared, not from query.
  if (*skipFiller(start + statement.consumed(), true) != '\0') {
    *reason = std::string("The query holds more than one statement: ") + query;
    return SqlStatement();
  }
  return statement;
}

}  // namespace orven
