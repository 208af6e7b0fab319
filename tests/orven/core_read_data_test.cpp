// Edit_ReadData: one row of a table, read out by column order and name.
#include "core_fixture.h"

namespace core_tests {
namespace {

class ReadDataTest : public CoreTest {
 protected:
  // Returns the value, or "failed: " and the pending error text, so one comparison covers both
  // outcomes. If there is not exactly one pending text, nothing follows the prefix.
  std::string byName(const char* column) {
    char buffer[100] = "unset";
    if (lib().Edit_GetDataByFieldName(handle_, column, buffer, 100) != 0)
      return "failed: " + onlyError();
    return buffer;
  }
  std::string byOrder(int column) {
    char buffer[100] = "unset";
    if (lib().Edit_GetDataByColumnOrder(handle_, column, buffer, 100) != 0)
      return "failed: " + onlyError();
    return buffer;
  }
};

TEST_F(ReadDataTest, ReadsTheSelectedRow) {
  // The clause is passed without the word WHERE.
  ASSERT_EQ(0, lib().Edit_ReadData(handle_, "EE_Edits", "EditTag = 'E2'"));
  EXPECT_EQ("Name present", byName("EditName"));
  // Column names are matched without regard to case; the table calls this one EditQualifier.
  EXPECT_EQ("Q", byName("editqualifier"));
  EXPECT_EQ("E2", byOrder(1));
  // Columns count from 0, and the integer key is read out as text.
  EXPECT_EQ("2", byOrder(0));
  int size = 0, order = -1;
  ASSERT_EQ(0, lib().Edit_GetDataSizeByFieldName(handle_, "Logic", &size));
  EXPECT_EQ(15, size);  // LastName <> "" and its terminator
  ASSERT_EQ(0, lib().Edit_GetDataSizeByColumnOrder(handle_, 5, &size));
  // Column 5 holds d2, two characters and the terminator.
  EXPECT_EQ(3, size);
  ASSERT_EQ(0, lib().Edit_GetColumnOrder(handle_, "DESCRIPTION", &order));
  EXPECT_EQ(5, order);
  char name[20];
  ASSERT_EQ(0, lib().Edit_GetFieldName(handle_, 4, name, sizeof name));
  EXPECT_STREQ("Logic", name);

  // The table's columns run from 0 to 5, so 6 is the first number past the end.
  EXPECT_EQ("failed: The data read has no column 6", byOrder(6));
  EXPECT_EQ("failed: The data read has no column named Nope", byName("Nope"));
  EXPECT_EQ(-1, lib().Edit_GetFieldName(handle_, -1, name, sizeof name));

  // Without a clause the first row is read; NULL reads as "".
  ASSERT_EQ(0, lib().Edit_ReadData(handle_, "EE_Edits", ""));
  EXPECT_EQ("E1", byName("EditTag"));
  EXPECT_EQ("", byName("EditQualifier"));
}

// A clause that matches nothing is still a successful read. The column names can be looked up
// afterwards, while asking for a value is refused for want of a row, even with a valid column.
TEST_F(ReadDataTest, NoRowStillKnowsItsColumns) {
  ASSERT_EQ(0, lib().Edit_ReadData(handle_, "EE_Agencies", "PKey = 99"));
  int order = -1;
  ASSERT_EQ(0, lib().Edit_GetColumnOrder(handle_, "AdminCode", &order));
  EXPECT_EQ(1, order);
  EXPECT_EQ("failed: The data read holds no row", byName("AdminCode"));
  EXPECT_EQ("failed: The data read holds no row", byOrder(0));
}

TEST_F(ReadDataTest, RefusesBadClausesAndKeepsWhatWasRead) {
  ASSERT_EQ(0, lib().Edit_ReadData(handle_, "EE_Agencies", "AdminCode = 'FIN'"));
  // A second statement, an unknown column, and a bracket closed early to append another SELECT.
  const char* clauses[] = {"1; DELETE FROM EE_Agencies", "NoSuchColumn = 1",
                           "1) UNION SELECT 1,2,3 --("};
  for (const char* clause : clauses) {
    SCOPED_TRACE(clause);
    EXPECT_EQ(-1, lib().Edit_ReadData(handle_, "EE_Agencies", clause));
    // Only the start of the text is fixed; the detail after it differs from clause to clause.
    EXPECT_EQ(0u, onlyError().find("Edit_ReadData: ")) << onlyError();
  }
  // The row from the last good read must survive all three refusals, and the refresh must still
  // find it, so a refused clause does not replace the accepted one.
  EXPECT_EQ("FIN", byName("AdminCode"));
  ASSERT_EQ(0, lib().Edit_RefreshReadData(handle_));
  EXPECT_EQ("FIN", byName("AdminCode"));
}

// Relies on the fixture opening a new handle for each test, so no earlier read can be left over.
TEST_F(ReadDataTest, NothingToReadBeforeTheFirstRead) {
  int order = 0;
  EXPECT_EQ(-1, lib().Edit_RefreshReadData(handle_));
  EXPECT_EQ("No data has been read", onlyError());
  EXPECT_EQ("failed: No data has been read", byName("PKey"));
  EXPECT_EQ(-1, lib().Edit_GetColumnOrder(handle_, "PKey", &order));
}

}  // namespace
}  // namespace core_tests
