// The statement that stores how the reports sort the failing records.
#ifndef QUILLARK_ERRORDB_SORTED_IDENTIFIERS_H_
#define QUILLARK_ERRORDB_SORTED_IDENTIFIERS_H_

#include <string>
#include <vector>

#include "database/error_schema.h"

namespace quillark {

// The insert of the one sortedrecidentifiers row: the counts of identifier
// and sort field numbers as given, then one value for each of the first
// five sort fields in their order and '' for the positions beyond them.
// A sort field's value names the errorrecs column of the first identifier
// with its number ('id2val' for the third); a sort field that is no stored
// identifier (not among the identifiers, or past the fortieth) gets '',
// which the reports pass over.  So the row always has its seven values,
// for example
//   insert into sortedrecidentifiers values(3,2,'id2val','id0val','','','');
std::string sortedIdentifiersStatement(const std::vector<int>& identifierTags,
                                       const std::vector<int>& sortedIdentifierTags);

}  // namespace quillark

#endif  // QUILLARK_ERRORDB_SORTED_IDENTIFIERS_H_
