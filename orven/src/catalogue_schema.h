// The catalogue of a metafile: the tables every metafile holds, as SQL and by
// name.  Edit_Initialize insists on the names, Edit_CreateNewMetafile and the
// sample builder create the tables from the SQL.
#ifndef ORVEN_CATALOGUE_SCHEMA_H_
#define ORVEN_CATALOGUE_SCHEMA_H_

#include <string>
#include <vector>

namespace orven {

// CREATE TABLE statements of every catalogue table, in the order of
// catalogueTableNames().
const std::string& catalogueSchemaSql();

// The names of the catalogue tables, EE_MetafileInfo first.
const std::vector<std::string>& catalogueTableNames();

}  // namespace orven

#endif  // ORVEN_CATALOGUE_SCHEMA_H_
