/*
 * Copies query results into memory as text and helps callers pick columns and integers out of that
 * text. readRows builds its result aside and moves it into *out only after the last step, so a
 * failed read leaves the caller's RowSet as it was. findColumn gives the index that is valid in
 * columns and in each row readRows collected.
 */
#include "row_set.h"

#include <cctype>
#include <climits>

namespace orven {

bool readRows(SqlStatement& statement, RowSet* out, std::string* error,
              long maxRows) {
  RowSet result;
  int columns = statement.columnCount();
  for (int c = 0; c < columns; ++c) {
    const char* name = sqlite3_column_name(statement.get(), c);
    result.columns.push_back(name ? name : "");
  }
  for (;;) {
    // Tested before stepping, so a limit of 0 yields the column names and no rows.
    if (maxRows >= 0 && static_cast<long>(result.rows.size()) >= maxRows) break;
    int rc = statement.step();
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      *error = sqlError(sqlite3_db_handle(statement.get()));
      statement.reset();
      return false;
    }
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(statement.text(c));
    result.rows.push_back(std::move(row));
  }
  // A statement left mid-way would hold its read lock until the next reset.
  statement.reset();
  *out = std::move(result);
  return true;
}

int findColumn(const RowSet& rows, const char* name) {
  if (name == nullptr) return -1;
  for (size_t c = 0; c < rows.columns.size(); ++c) {
    const std::string& column = rows.columns[c];
    size_t i = 0;
    for (; i < column.size() && name[i] != '\0'; ++i) {
      if (std::tolower(static_cast<unsigned char>(column[i])) !=
          std::tolower(static_cast<unsigned char>(name[i])))
        break;
    }
    // Both names must end together; otherwise "Tag" would match "TagName". The first matching
    // column wins.
    if (i == column.size() && name[i] == '\0') return static_cast<int>(c);
  }
  return -1;
}

bool parseWholeInt(const std::string& text, int* value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  // Rejects "", "+" and "-", which have no digits.
  if (i == text.size()) return false;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Checking at each digit keeps long input from overflowing. One past INT_MAX is let through
    // for the sake of INT_MIN: with a 32-bit int, "-2147483648" is accepted, while "2147483648"
    // fails the range test below.
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
  }
  long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue < INT_MIN || signedValue > INT_MAX) return false;
  *value = static_cast<int>(signedValue);
  return true;
}

}  // namespace orven
