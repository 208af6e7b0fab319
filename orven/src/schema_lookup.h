// Questions about the metafile's own schema (sqlite_master and the table
// pragmas), shared by the catalogue exports and Edit_ReadData.  Functions
// that return false have set the pending error text.
#ifndef ORVEN_SCHEMA_LOOKUP_H_
#define ORVEN_SCHEMA_LOOKUP_H_

#include <string>
#include <vector>

#include "session.h"

namespace orven {

// The table's name as the schema spells it (names compare without regard to
// letter case, as in SQL); false with "Metafile has no table <name>".
bool findTable(Session* session, const char* name, std::string* canonical);

// The values of the first column of every row of `sql`, with `parameter`
// bound to ?1 when given; false with the reason when the query fails.
bool listQuery(Session* session, const char* sql, const char* parameter,
               std::vector<std::string>* out);

// The `index`-th (0-based) entry of `list`, or false with
// "<owner> has no <what> <index>".
bool pickEntry(const std::vector<std::string>& list, int index,
               const std::string& owner, const char* what, std::string* out);

// The texts joined with `separator` between them.
std::string joined(const std::vector<std::string>& texts, char separator);

}  // namespace orven

#endif  // ORVEN_SCHEMA_LOOKUP_H_
