// RowSet: the rows of a query read into memory, every value as text (NULL as
// ""), with the column names as SQLite reported them.  Cursors and
// Edit_ReadData keep their results this way so that reading them never
// touches the database again.
#ifndef ORVEN_ROW_SET_H_
#define ORVEN_ROW_SET_H_

#include <string>
#include <vector>

#include "sql_statement.h"

namespace orven {

struct RowSet {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

// Steps `statement` to its end and collects every row (at most `maxRows`
// when it is not negative) into *out (replacing what it held).  False with
// SQLite's reason in *error when a step fails.
bool readRows(SqlStatement& statement, RowSet* out, std::string* error,
              long maxRows = -1);

// Index of the column named `name` (ASCII letter case ignored), or -1.
int findColumn(const RowSet& rows, const char* name);

// Parses text that is a whole decimal integer (an optional sign and digits,
// nothing else) within the range of int.
bool parseWholeInt(const std::string& text, int* value);

}  // namespace orven

#endif  // ORVEN_ROW_SET_H_
