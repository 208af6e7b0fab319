/*
 * Keeps the catalogue's fixed SQL script and table names in two function-local statics, built on
 * first use and returned by reference for the rest of the run. Neither is derived from the other,
 * so a table added, renamed or moved in one must be changed in the other as well.
 */
#include "catalogue_schema.h"

namespace orven {

const std::string& catalogueSchemaSql() {
  // The literals join into one script of plain CREATE TABLE statements without IF NOT EXISTS, so
  // it fails on a database that already holds one of these tables.
  static const std::string sql =
      "CREATE TABLE EE_MetafileInfo(Key TEXT PRIMARY KEY, Value TEXT);\n"
      "CREATE TABLE EE_Agencies(PKey INTEGER PRIMARY KEY, AdminCode TEXT,"
      " AgencyName TEXT);\n"
      "CREATE TABLE EE_Layouts(PKey INTEGER PRIMARY KEY, LayoutTag TEXT,"
      " LayoutName TEXT, AgencyPKey INTEGER, RecordLength INTEGER);\n"
      "CREATE TABLE EE_Fields(PKey INTEGER PRIMARY KEY, FieldNumber INTEGER,"
      " FieldName TEXT, DisplayName TEXT, DataType TEXT, FieldLength INTEGER);\n"
      "CREATE TABLE EE_LayoutFieldsPivot(LayoutPKey INTEGER, FieldPKey INTEGER,"
      " StartPos INTEGER);\n"
      "CREATE TABLE EE_EditSets(PKey INTEGER PRIMARY KEY, EditSetTag TEXT,"
      " EditSetName TEXT, AgencyPKey INTEGER);\n"
      "CREATE TABLE EE_Edits(PKey INTEGER PRIMARY KEY, EditTag TEXT,"
      " EditName TEXT, EditQualifier TEXT, Logic TEXT, Description TEXT);\n"
      "CREATE TABLE EE_EditMessages(PKey INTEGER PRIMARY KEY, EditPKey INTEGER,"
      " Seq INTEGER, MessageType TEXT, MessageText TEXT);\n"
      "CREATE TABLE EE_EditSetEditsPivot(EditSetPKey INTEGER, EditPKey INTEGER,"
      " Seq INTEGER, Suppressed INTEGER NOT NULL DEFAULT 0);\n";
  return sql;
}

const std::vector<std::string>& catalogueTableNames() {
  static const std::vector<std::string> names = {
      "EE_MetafileInfo", "EE_Agencies",     "EE_Layouts",
      "EE_Fields",       "EE_LayoutFieldsPivot", "EE_EditSets",
      "EE_Edits",        "EE_EditMessages", "EE_EditSetEditsPivot"};
  return names;
}

}  // namespace orven
