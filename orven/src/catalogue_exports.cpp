// The metafile's schema as the caller sees it: tables, their CREATE text,
// columns, primary keys, indexes and triggers.  Tables are listed by name in
// SQLite's binary order, and every "index" argument counts from 0.
#include "export_guard.h"
#include "orven50/orven50.h"
#include "schema_lookup.h"

namespace orven {
namespace {

// An underscore is a wildcard in LIKE, so it is escaped to match only itself: SQLite's own tables
// such as sqlite_sequence are left out, while one named "sqlitedata" stays. The fixed order lets
// an index mean the same table from call to call while the schema is unchanged.
const char kTables[] =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND "
    "name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name";
// This comparison is case-sensitive, so ?1 must be the name as the schema spells it; tableList
// binds that one.
const char kStructure[] =
    "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1";
const char kColumnNames[] = "SELECT name FROM pragma_table_info(?1) ORDER BY cid";
const char kColumnTypes[] = "SELECT type FROM pragma_table_info(?1) ORDER BY cid";
// pk is 0 for a column outside the key and otherwise its place in the key, so PRIMARY KEY(B, A)
// lists B before A whatever their order in the table.
const char kPrimaryKey[] =
    "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk";
// Includes the indexes SQLite makes itself for UNIQUE and PRIMARY KEY constraints, not only those
// from CREATE INDEX.
const char kIndexes[] = "SELECT name FROM pragma_index_list(?1) ORDER BY name";
// seqno is the column's place within the index, which decides what the index can be used for, so
// the order must be kept.
const char kIndexColumns[] =
    "SELECT name FROM pragma_index_info(?1) ORDER BY seqno";
// SQLite keeps the table name as the CREATE TRIGGER statement spelled it, which may differ in case
// from the table's own name; hence NOCASE. Rows are sorted by trigger name although only the text
// is returned.
const char kTriggers[] =
    "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND "
    "tbl_name = ?1 COLLATE NOCASE ORDER BY name";

// Runs a per-table list query: on success *table holds the schema's name of
// the table and *list the rows.
bool tableList(int handle, const char* tableName, const char* sql,
               std::string* table, std::vector<std::string>* list) {
  // The order matters: findTable needs the session, and the query binds the name findTable put in
  // *table, not the caller's spelling. A table with no matching rows is still a success with an
  // empty list.
  Session* session = findSession(handle);
  return session != nullptr && findTable(session, tableName, table) &&
         listQuery(session, sql, table->c_str(), list);
}

// Returns 0 or -1, the opposite sense of tableList's bool, so callers test it with "!= 0". The
// null argument is there because kTables has no parameter to bind.
int tableNames(int handle, std::vector<std::string>* names) {
  Session* session = findSession(handle);
  if (session == nullptr || !listQuery(session, kTables, nullptr, names))
    return -1;
  return 0;
}

// "Name(Column1,Column2)" of an index.
bool describeIndex(int handle, const std::string& index, std::string* out) {
  // The session is looked up again without a null test, so the caller must already have found it
  // for this handle, as Edit_GetIndex does through tableList.
  std::vector<std::string> columns;
  if (!listQuery(findSession(handle), kIndexColumns, index.c_str(), &columns))
    return false;
  *out = index + "(" + joined(columns, ',') + ")";
  return true;
}

}  // namespace
}  // namespace orven

using orven::guarded;

// The buffer is filled only once the list has been read, so the -1 path writes nothing to it. The
// other text exports here keep the same order.
extern "C" int ORVEN_CALL Edit_GetTableNames(int handle, char* buffer,
                                             int size) {
  ORVEN_ENTER("Edit_GetTableNames");
  return guarded("Edit_GetTableNames", [&] {
    std::vector<std::string> names;
    if (orven::tableNames(handle, &names) != 0) return -1;
    orven::copyOut(orven::joined(names, ','), buffer, size);
    return 0;
  });
}

// The output pointer is checked after the lookup and before the write, so an unknown handle is
// dealt with before a missing pointer.
extern "C" int ORVEN_CALL Edit_GetTablesCount(int handle, int* count) {
  ORVEN_ENTER("Edit_GetTablesCount");
  return guarded("Edit_GetTablesCount", [&] {
    std::vector<std::string> names;
    if (orven::tableNames(handle, &names) != 0 ||
        !orven::needOutput(count, "Table count"))
      return -1;
    *count = static_cast<int>(names.size());
    return 0;
  });
}

// The names are read afresh on each call, so an index from an earlier call may point elsewhere
// once a table has been created or dropped.
extern "C" int ORVEN_CALL Edit_GetTableNameByIndex(int handle, int index,
                                                   char* buffer, int size) {
  ORVEN_ENTER("Edit_GetTableNameByIndex");
  return guarded("Edit_GetTableNameByIndex", [&] {
    std::vector<std::string> names;
    std::string name;
    if (orven::tableNames(handle, &names) != 0 ||
        !orven::pickEntry(names, index, "Metafile", "table", &name))
      return -1;
    orven::copyOut(name, buffer, size);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetTableStructure(int handle,
                                                 const char* tableName,
                                                 char* buffer, int size) {
  ORVEN_ENTER("Edit_GetTableStructure");
  return guarded("Edit_GetTableStructure", [&] {
    std::string table;
    std::vector<std::string> sql;
    if (!orven::tableList(handle, tableName, orven::kStructure, &table, &sql))
      return -1;
    // An empty list gives an empty text and still returns 0; sql[0] must not be read then.
    orven::copyOut(sql.empty() ? std::string() : sql[0], buffer, size);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetColumnsCount(int handle,
                                               const char* tableName,
                                               int* count) {
  ORVEN_ENTER("Edit_GetColumnsCount");
  return guarded("Edit_GetColumnsCount", [&] {
    std::string table;
    std::vector<std::string> names;
    if (!orven::tableList(handle, tableName, orven::kColumnNames, &table,
                          &names) ||
        !orven::needOutput(count, "Column count"))
      return -1;
    *count = static_cast<int>(names.size());
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetColumnStructure(int handle,
                                                  const char* tableName,
                                                  int index, char* name,
                                                  int nameSize, char* type,
                                                  int typeSize) {
  ORVEN_ENTER("Edit_GetColumnStructure");
  return guarded("Edit_GetColumnStructure", [&] {
    std::string table, columnName, columnType;
    std::vector<std::string> names, types;
    // Both texts are picked before either is copied, so a failure leaves both buffers unwritten. A
    // column declared without a type yields an empty type text.
    if (!orven::tableList(handle, tableName, orven::kColumnNames, &table,
                          &names) ||
        !orven::tableList(handle, tableName, orven::kColumnTypes, &table,
                          &types) ||
        !orven::pickEntry(names, index, "Table " + table, "column",
                          &columnName) ||
        !orven::pickEntry(types, index, "Table " + table, "column",
                          &columnType))
      return -1;
    orven::copyOut(columnName, name, nameSize);
    orven::copyOut(columnType, type, typeSize);
    return 0;
  });
}

// A table without a declared key, such as EE_LayoutFieldsPivot, is no error: the list is empty and
// the result is 0.
extern "C" int ORVEN_CALL Edit_GetPKeys(int handle, const char* tableName,
                                        char* buffer, int size) {
  ORVEN_ENTER("Edit_GetPKeys");
  return guarded("Edit_GetPKeys", [&] {
    std::string table;
    std::vector<std::string> keys;
    if (!orven::tableList(handle, tableName, orven::kPrimaryKey, &table, &keys))
      return -1;
    orven::copyOut(orven::joined(keys, ','), buffer, size);
    return 0;
  });
}

// An INTEGER PRIMARY KEY has no index of its own, so EE_Edits as created by the catalogue counts
// 0, while the TEXT key of EE_MetafileInfo counts 1.
extern "C" int ORVEN_CALL Edit_GetIndexCount(int handle, const char* tableName,
                                             int* count) {
  ORVEN_ENTER("Edit_GetIndexCount");
  return guarded("Edit_GetIndexCount", [&] {
    std::string table;
    std::vector<std::string> indexes;
    if (!orven::tableList(handle, tableName, orven::kIndexes, &table,
                          &indexes) ||
        !orven::needOutput(count, "Index count"))
      return -1;
    *count = static_cast<int>(indexes.size());
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetIndex(int handle, const char* tableName,
                                        int index, char* buffer, int size) {
  ORVEN_ENTER("Edit_GetIndex");
  return guarded("Edit_GetIndex", [&] {
    std::string table, name, description;
    std::vector<std::string> indexes;
    // describeIndex comes last because it needs the name pickEntry chose and the session tableList
    // found.
    if (!orven::tableList(handle, tableName, orven::kIndexes, &table,
                          &indexes) ||
        !orven::pickEntry(indexes, index, "Table " + table, "index", &name) ||
        !orven::describeIndex(handle, name, &description))
      return -1;
    orven::copyOut(description, buffer, size);
    return 0;
  });
}

// Uses the same query as Edit_GetTrigger, so valid indexes there run from 0 to this count less
// one.
extern "C" int ORVEN_CALL Edit_GetTriggerCount(int handle,
                                               const char* tableName,
                                               int* count) {
  ORVEN_ENTER("Edit_GetTriggerCount");
  return guarded("Edit_GetTriggerCount", [&] {
    std::string table;
    std::vector<std::string> triggers;
    if (!orven::tableList(handle, tableName, orven::kTriggers, &table,
                          &triggers) ||
        !orven::needOutput(count, "Trigger count"))
      return -1;
    *count = static_cast<int>(triggers.size());
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetTrigger(int handle, const char* tableName,
                                          int index, char* buffer, int size) {
  ORVEN_ENTER("Edit_GetTrigger");
  return guarded("Edit_GetTrigger", [&] {
    std::string table, sql;
    std::vector<std::string> triggers;
    // The list already holds the full CREATE TRIGGER texts, so the chosen entry is the answer and
    // needs no second query.
    if (!orven::tableList(handle, tableName, orven::kTriggers, &table,
                          &triggers) ||
        !orven::pickEntry(triggers, index, "Table " + table, "trigger", &sql))
      return -1;
    orven::copyOut(sql, buffer, size);
    return 0;
  });
}
