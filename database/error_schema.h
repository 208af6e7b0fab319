// The error database's format, shared by the run's writers and the reports:
// the fixed table names, the size constants and the ten statements that
// create the schema.  The texts are part of the file format, letter for
// letter ("numsortedidentfiers", "field_Number", the untyped columns).
// docs/error-database.md defines the whole file: tables, ids, order, readers.
#ifndef QUILLARK_DATABASE_ERROR_SCHEMA_H_
#define QUILLARK_DATABASE_ERROR_SCHEMA_H_

#include <string>
#include <vector>

#include "database/sqlite_database.h"

namespace quillark {
namespace db {

// Identifier name/value pairs of an errorrecs row.
constexpr int kIdentifierPairs = 40;
// Sort columns of the sortedrecidentifiers row.
constexpr int kSortColumns = 5;

// The seven tables every error database has, in the order they are made.
constexpr int kErrorTableCount = 7;
extern const char* const kErrorTables[kErrorTableCount];

// The ten schema statements in their fixed order (the errorrecs statement,
// 1039 characters, built by its rule).
const std::vector<std::string>& errorDatabaseSchema();

// Runs the ten statements on `db`.  False at the first that fails (its
// reason on the connection).
bool createErrorSchema(Connection& db);

// The table of a run's problems, which every database a run makes has
// after the ten statements of the fixed schema: one row per distinct
// problem text in the order each was first met, how many times the run met
// it, and the zero-based record at which it was first met (NULL outside
// the record loop).  Readers do not require it: a database without the
// table reads as one whose table is empty.
extern const char kRunProblemsTable[];
extern const char kRunProblemsSchema[];
// Its rows in their order: problemnum, problem, occurrences, firstrecnum.
extern const char kRunProblemsQuery[];

// Runs kRunProblemsSchema on `db`.  False when it fails (reason on the
// connection).
bool createRunProblemsTable(Connection& db);

}  // namespace db
}  // namespace quillark

#endif  // QUILLARK_DATABASE_ERROR_SCHEMA_H_
