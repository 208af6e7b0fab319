// The catalogue exports over a metafile with one extra table that has a
// composite key, an index and a trigger.
#include "core_fixture.h"

namespace core_tests {
namespace {

// The key lists Seq before Owner, the reverse of the column order, so the tests can tell key order
// from column order. There is no closing semicolon because SQLite stores the statement without one
// and the same constant is compared with the exported text; metafileSql() adds it for the build.
const char kNotesSql[] =
    "CREATE TABLE Notes(Owner TEXT, Seq INTEGER, Body TEXT,"
    " PRIMARY KEY (Seq, Owner))";

class CatalogueTest : public CoreTest {
 protected:
  std::string metafileSql() const override {
    return smallCatalogueSql() + kNotesSql +
           ";\nCREATE INDEX NotesByBody ON Notes(Body, Owner);\n"
           "CREATE TRIGGER NotesStamp AFTER INSERT ON Notes BEGIN SELECT 1; END;\n";
  }
  // The text a (handle, table, buffer, size) export writes, or "failed".
  template <typename Fn>
  std::string text(Fn fn, const char* table) {
    // Preset so that a call which succeeds without writing gives "unset" and not a plausible empty
    // text.
    char buffer[600] = "unset";
    if (fn(handle_, table, buffer, static_cast<int>(sizeof buffer)) != 0)
      return "failed: " + onlyError();
    return buffer;
  }
};

TEST_F(CatalogueTest, ListsTablesInNameOrder) {
  // Serves both listings: joined with commas for the full list, one by one for the index calls.
  // The order is by byte value, capitals before small letters, so EE_EditSets comes before
  // EE_Edits because 'S' is lower than 's'.
  const std::vector<std::string> expected = {
      "EE_Agencies", "EE_EditMessages", "EE_EditSetEditsPivot", "EE_EditSets",
      "EE_Edits",    "EE_Fields",       "EE_LayoutFieldsPivot", "EE_Layouts",
      "EE_MetafileInfo", "Notes"};
  std::string all;
  for (const std::string& name : expected) all += (all.empty() ? "" : ",") + name;
  char buffer[400];
  ASSERT_EQ(0, lib().Edit_GetTableNames(handle_, buffer, sizeof buffer));
  EXPECT_EQ(all, std::string(buffer));
  int count = 0;
  ASSERT_EQ(0, lib().Edit_GetTablesCount(handle_, &count));
  // Must stop the test on a mismatch, because the loop below uses count to index the ten expected
  // names.
  ASSERT_EQ(10, count);
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(0, lib().Edit_GetTableNameByIndex(handle_, i, buffer, 40));
    EXPECT_EQ(expected[static_cast<size_t>(i)], std::string(buffer));
  }
  // The nearest numbers outside the valid range of 0 to 9.
  for (int bad : {-1, 10}) {
    EXPECT_EQ(-1, lib().Edit_GetTableNameByIndex(handle_, bad, buffer, 40));
    EXPECT_EQ("Metafile has no table " + std::to_string(bad), onlyError());
  }
}

TEST_F(CatalogueTest, DescribesTablesColumnsAndKeys) {
  EXPECT_EQ(kNotesSql, text(lib().Edit_GetTableStructure, "Notes"));
  // Table names match in any letter case, and the text still comes back as it was created.
  EXPECT_EQ(kNotesSql, text(lib().Edit_GetTableStructure, "NOTES"));
  // Key columns come in key order, not in the order the table declares them. A table without a
  // primary key is no error and gives empty text.
  EXPECT_EQ("Seq,Owner", text(lib().Edit_GetPKeys, "Notes"));
  EXPECT_EQ("PKey", text(lib().Edit_GetPKeys, "EE_Edits"));
  EXPECT_EQ("", text(lib().Edit_GetPKeys, "EE_LayoutFieldsPivot"));

  int count = 0;
  ASSERT_EQ(0, lib().Edit_GetColumnsCount(handle_, "EE_Fields", &count));
  EXPECT_EQ(6, count);
  char name[40], type[40];
  ASSERT_EQ(0, lib().Edit_GetColumnStructure(handle_, "EE_Fields", 2, name, 40,
                                             type, 40));
  EXPECT_STREQ("FieldName", name);
  EXPECT_STREQ("TEXT", type);
  // Buffer sizes include the terminator, so 6 leaves five letters for the name and 4 leaves three
  // for the type.
  ASSERT_EQ(0, lib().Edit_GetColumnStructure(handle_, "ee_fields", 5, name, 6,
                                             type, 4));
  EXPECT_STREQ("Field", name);  // cut to its buffer
  EXPECT_STREQ("INT", type);
  // Columns count from 0, so 6 is the first number past the six columns.
  EXPECT_EQ(-1, lib().Edit_GetColumnStructure(handle_, "EE_Fields", 6, name, 40,
                                              type, 40));
  EXPECT_EQ("Table EE_Fields has no column 6", onlyError());
}

TEST_F(CatalogueTest, DescribesIndexesAndTriggers) {
  int count = 0;
  ASSERT_EQ(0, lib().Edit_GetIndexCount(handle_, "Notes", &count));
  // One comes from CREATE INDEX, the other is built by SQLite itself to enforce the composite
  // primary key.
  ASSERT_EQ(2, count);
  char buffer[200];
  ASSERT_EQ(0, lib().Edit_GetIndex(handle_, "Notes", 0, buffer, sizeof buffer));
  EXPECT_STREQ("NotesByBody(Body,Owner)", buffer);
  ASSERT_EQ(0, lib().Edit_GetIndex(handle_, "Notes", 1, buffer, sizeof buffer));
  EXPECT_STREQ("sqlite_autoindex_Notes_1(Seq,Owner)", buffer);
  EXPECT_EQ(-1, lib().Edit_GetIndex(handle_, "Notes", 2, buffer, sizeof buffer));
  EXPECT_EQ("Table Notes has no index 2", onlyError());
  // A primary key does not always bring an index: SQLite builds none for an integer key that is
  // the rowid itself.
  ASSERT_EQ(0, lib().Edit_GetIndexCount(handle_, "EE_Edits", &count));
  EXPECT_EQ(0, count);

  ASSERT_EQ(0, lib().Edit_GetTriggerCount(handle_, "Notes", &count));
  ASSERT_EQ(1, count);
  ASSERT_EQ(0, lib().Edit_GetTrigger(handle_, "Notes", 0, buffer, sizeof buffer));
  // The stored trigger text ends at END, without the semicolon that closed it in the build script.
  EXPECT_STREQ("CREATE TRIGGER NotesStamp AFTER INSERT ON Notes BEGIN SELECT 1; END",
               buffer);
  EXPECT_EQ(-1, lib().Edit_GetTrigger(handle_, "Notes", 1, buffer, sizeof buffer));
  ASSERT_EQ(0, lib().Edit_GetTriggerCount(handle_, "EE_Edits", &count));
  EXPECT_EQ(0, count);
}

TEST_F(CatalogueTest, UnknownTablesAreNamed) {
  int count = 0;
  char buffer[50], other[50];
  // Gives exports with different parameters one signature, so the same three bad names can be
  // tried on each. The shared buffers and count only fill the argument lists and are not examined.
  // Edit_ReadData also gets a null last argument, yet the table name is what it must complain
  // about.
  const std::function<int(const char*)> calls[] = {
      [&](const char* t) { return lib().Edit_GetTableStructure(handle_, t, buffer, 50); },
      [&](const char* t) { return lib().Edit_GetColumnsCount(handle_, t, &count); },
      [&](const char* t) { return lib().Edit_GetColumnStructure(handle_, t, 0, buffer, 50, other, 50); },
      [&](const char* t) { return lib().Edit_GetPKeys(handle_, t, buffer, 50); },
      [&](const char* t) { return lib().Edit_GetIndexCount(handle_, t, &count); },
      [&](const char* t) { return lib().Edit_GetIndex(handle_, t, 0, buffer, 50); },
      [&](const char* t) { return lib().Edit_GetTriggerCount(handle_, t, &count); },
      [&](const char* t) { return lib().Edit_GetTrigger(handle_, t, 0, buffer, 50); },
      [&](const char* t) { return lib().Edit_ReadData(handle_, t, nullptr); },
  };
  for (const auto& call : calls) {
    EXPECT_EQ(-1, call("EE_Nothing"));
    EXPECT_EQ("Metafile has no table EE_Nothing", onlyError());
    // Only tables count: an index is not one.
    EXPECT_EQ(-1, call("NotesByBody"));
    EXPECT_EQ(-1, call(nullptr));
    EXPECT_EQ("Table name is missing", onlyError());
  }
}

TEST_F(CatalogueTest, MetafileVersionsComeFromTheInfoTable) {
  char buffer[40];
  ASSERT_EQ(0, lib().Edit_GetMetafileVersion(handle_, buffer, sizeof buffer));
  EXPECT_STREQ("7.2", buffer);
  ASSERT_EQ(0, lib().Edit_GetMetafileStructureVersion(handle_, buffer, 40));
  EXPECT_STREQ("5", buffer);
  // A size of 5 leaves room for four letters and the terminator.
  ASSERT_EQ(0, lib().Edit_GetMetafileComment(handle_, buffer, 5));
  EXPECT_STREQ("core", buffer);
}

// Builds the metafile from the schema text alone, so the info table exists but lacks the rows that
// the version and comment exports look for.
class BareInfoTest : public CoreTest {
 protected:
  std::string metafileSql() const override {
    return orven_samples::metafileSchemaSql();
  }
};

TEST_F(BareInfoTest, MissingInfoRowsReadAsEmpty) {
  // The preset shows that the version call writes the empty text itself, since a missing row
  // counts as success.
  char buffer[40] = "unset";
  ASSERT_EQ(0, lib().Edit_GetMetafileVersion(handle_, buffer, sizeof buffer));
  EXPECT_STREQ("", buffer);
  ASSERT_EQ(0, lib().Edit_GetMetafileComment(handle_, buffer, sizeof buffer));
  EXPECT_STREQ("", buffer);
}

}  // namespace
}  // namespace core_tests
