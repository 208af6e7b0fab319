// Named cursors over the metafile: reading rows, refusing what is not a
// single read-only SELECT, and parameterized cursors.
#include <cstring>

#include "core_fixture.h"

namespace core_tests {
namespace {

// The helpers turn a failed call into "failed: " and the engine's message, so one string
// comparison covers both data and errors. They read the row the cursor stands on, and only
// allLines moves it.
class CursorTest : public CoreTest {
 protected:
  std::string byName(const char* cursor, const char* column) {
    char buffer[200] = "unset";
    if (lib().Edit_GetCursorDataByName(handle_, cursor, column, buffer,
                                       sizeof buffer) != 0)
      return "failed: " + onlyError();
    return buffer;
  }
  std::string line(const char* cursor) {
    char buffer[200] = "unset";
    if (lib().Edit_ReadCursorData(handle_, cursor, buffer, sizeof buffer) != 0)
      return "failed: " + onlyError();
    return buffer;
  }
  // Every row of the cursor as its tab-separated line, reading it to the end.
  std::vector<std::string> allLines(const char* cursor) {
    std::vector<std::string> lines;
    int eof = 0;
    // Starts from the current row, without rewinding, and leaves a good cursor past its last row,
    // so a second pass needs a reopen. A failing call also ends the loop, which keeps it from
    // running forever.
    while (lib().Edit_CursorEof(handle_, cursor, &eof) == 0 && !eof) {
      lines.push_back(line(cursor));
      if (lib().Edit_CursorNext(handle_, cursor) != 0) break;
    }
    return lines;
  }
};

TEST_F(CursorTest, ReadsRowsByNameNumberAndLine) {
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "sets",
      "SELECT a.EditSetName as EditSetName, a.EditSetTag as EditSetTag, "
      "b.AdminCode as Agency from EE_EditSets a, EE_Agencies b "
      "WHERE a.AgencyPKey = b.PKey;"));
  // Each variable starts with a value other than the one expected, so a call that succeeds without
  // writing is noticed.
  int rows = 0, cols = 0, eof = 1;
  ASSERT_EQ(0, lib().Edit_CursorRowCount(handle_, "sets", &rows));
  ASSERT_EQ(0, lib().Edit_CursorColCount(handle_, "sets", &cols));
  ASSERT_EQ(0, lib().Edit_CursorEof(handle_, "sets", &eof));
  EXPECT_EQ(2, rows);
  EXPECT_EQ(3, cols);
  EXPECT_EQ(0, eof);

  EXPECT_EQ("Core edits", byName("sets", "EditSetName"));
  EXPECT_EQ("CORE", byName("sets", "editsettag"));  // letter case is free
  EXPECT_EQ("HR", byName("sets", "AGENCY"));
  char buffer[20];
  // Column numbers count from 0, so 2 is the third column, Agency.
  ASSERT_EQ(0, lib().Edit_GetCursorDataByNumber(handle_, "sets", 2, buffer, 20));
  EXPECT_STREQ("HR", buffer);
  int size = 0;
  ASSERT_EQ(0, lib().Edit_GetCursorDataSizeByName(handle_, "sets",
                                                  "EditSetName", &size));
  EXPECT_EQ(11, size);  // "Core edits" and its terminator
  // Column 1 is the tag, "CORE" with its terminator.
  ASSERT_EQ(0, lib().Edit_GetCursorDataSizeByNumber(handle_, "sets", 1, &size));
  EXPECT_EQ(5, size);
  EXPECT_EQ("Core edits\tCORE\tHR", line("sets"));

  ASSERT_EQ(0, lib().Edit_CursorNext(handle_, "sets"));
  EXPECT_EQ("Pay edits\tPAY\tFIN", line("sets"));
  // Stepping off the last row is fine; stepping from the end is not.
  ASSERT_EQ(0, lib().Edit_CursorNext(handle_, "sets"));
  ASSERT_EQ(0, lib().Edit_CursorEof(handle_, "sets", &eof));
  EXPECT_EQ(1, eof);
  // At the end, moving and reading are both refused with the same message, while asking for the
  // end still succeeds.
  EXPECT_EQ(-1, lib().Edit_CursorNext(handle_, "sets"));
  EXPECT_EQ("Cursor sets is past its last row", onlyError());
  EXPECT_EQ("failed: Cursor sets is past its last row", line("sets"));
  EXPECT_EQ("failed: Cursor sets is past its last row",
            byName("sets", "Agency"));
}

TEST_F(CursorTest, UnknownColumnsAreRefusedByNameAndNumber) {
  // Gives columns 0 and 1, so the loop below tries the nearest numbers on either side.
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "c", "SELECT 1 AS One, 2"));
  EXPECT_EQ("failed: Cursor c has no column named Two", byName("c", "Two"));
  char buffer[10];
  int size = 0;
  for (int column : {-1, 2}) {
    EXPECT_EQ(-1, lib().Edit_GetCursorDataByNumber(handle_, "c", column,
                                                   buffer, 10));
    EXPECT_EQ("Cursor c has no column " + std::to_string(column), onlyError());
    EXPECT_EQ(-1, lib().Edit_GetCursorDataSizeByNumber(handle_, "c", column,
                                                       &size));
  }
  // A null column name, or a null place for the result, makes the call fail.
  EXPECT_EQ(-1, lib().Edit_GetCursorDataByName(handle_, "c", nullptr, buffer, 10));
  EXPECT_EQ(-1, lib().Edit_CursorRowCount(handle_, "c", nullptr));
}

TEST_F(CursorTest, NullReadsAsEmptyText) {
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "c",
      "SELECT AgencyName FROM EE_Agencies WHERE AdminCode = 'FIN'"));
  int size = 0;
  ASSERT_EQ(0, lib().Edit_GetCursorDataSizeByName(handle_, "c", "AgencyName",
                                                  &size));
  // Only the terminator is counted, so neither the size nor the text tells a NULL from an empty
  // string.
  EXPECT_EQ(1, size);
  EXPECT_EQ("", byName("c", "AgencyName"));
  EXPECT_EQ("", line("c"));
}

TEST_F(CursorTest, IntegerReadsTakeOnlyWholeNumbers) {
  struct Case {
    const char* expression;
    bool accepted;
    int value;
  };
  // Accepted are an optional sign and digits that fit an int, with leading zeros allowed: '0012'
  // reads as 12. 2147483648 is one past the largest int. Spaces, trailing letters, a lone sign,
  // empty text, NULL and a real such as 3.0 are refused. The smallest int is written as a
  // subtraction because 2147483648 does not itself fit an int.
  const Case cases[] = {
      {"42", true, 42},
      {"'-7'", true, -7},
      {"'+12'", true, 12},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"'0012'", true, 12},
      {"' 5'", false, 0},
      {"'5 '", false, 0},
      {"'5x'", false, 0},
      {"'-'", false, 0},
      {"3.0", false, 0},
      {"NULL", false, 0},
      {"''", false, 0},
  };
  // All cases become columns of a single row, so a case's place in the array is also its column
  // number.
  std::string query = "SELECT ";
  for (const Case& c : cases)
    query += std::string(&c == cases ? "" : ", ") + c.expression;
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "n", query.c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    // Works only because the loop takes the case by reference; a copy would have an address
    // outside the array.
    int column = static_cast<int>(&c - cases);
    // A value that no case holds, so a refused read can be seen to leave the caller's variable
    // untouched.
    int value = 31337;
    EXPECT_EQ(c.accepted ? 0 : -1,
              lib().Edit_GetCursorIntByNumber(handle_, "n", column, &value));
    EXPECT_EQ(c.accepted ? c.value : 31337, value);
    if (!c.accepted) {
      // A find result of 0 means the message starts with this text. The rest, which quotes the
      // value, is checked in full for FieldName further down.
      EXPECT_EQ(0u, onlyError().find("Cursor n column " +
                                     std::to_string(column) +
                                     " holds no whole number"));
    }
  }
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "k",
      "SELECT FieldLength AS Len, FieldName FROM EE_Fields ORDER BY PKey"));
  int value = 0;
  // The lookup uses the alias given in the query, again in any letter case.
  ASSERT_EQ(0, lib().Edit_GetCursorIntByName(handle_, "k", "len", &value));
  EXPECT_EQ(6, value);
  EXPECT_EQ(-1, lib().Edit_GetCursorIntByName(handle_, "k", "FieldName", &value));
  EXPECT_EQ("Cursor k column FieldName holds no whole number: 'EmployeeId'",
            onlyError());
}

TEST_F(CursorTest, EmptyResultIsAtItsEndAtOnce) {
  // WHERE 0 lets no row through, but the column count comes from the query itself and is still 2.
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "none",
      "SELECT EditTag, EditName FROM EE_Edits WHERE 0"));
  int rows = -1, cols = -1, eof = 0;
  ASSERT_EQ(0, lib().Edit_CursorRowCount(handle_, "none", &rows));
  ASSERT_EQ(0, lib().Edit_CursorColCount(handle_, "none", &cols));
  ASSERT_EQ(0, lib().Edit_CursorEof(handle_, "none", &eof));
  EXPECT_EQ(0, rows);
  EXPECT_EQ(2, cols);
  EXPECT_EQ(1, eof);
  // With no rows the cursor already stands at its end, so even the first step is refused.
  EXPECT_EQ(-1, lib().Edit_CursorNext(handle_, "none"));
}

TEST_F(CursorTest, OnlyASingleReadOnlySelectIsAccepted) {
  // Opened first so that the refused queries have rows to leave alone, which is checked after the
  // loop.
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "c", "SELECT 'kept'"));
  struct Case {
    const char* query;
    const char* reason;  // the text after "Cursor c: "
  };
  const Case refused[] = {
      {"INSERT INTO EE_Agencies VALUES (9, 'X', 'Y')", "Only a SELECT query is allowed"},
      {"DELETE FROM EE_Edits", "Only a SELECT query is allowed"},
      {"UPDATE EE_Edits SET Logic = ''", "Only a SELECT query is allowed"},
      {"PRAGMA user_version = 5", "Only a SELECT query is allowed"},
      {"pragma table_info(EE_Edits)", "Only a SELECT query is allowed"},
      {"ATTACH 'other.meta' AS other", "Only a SELECT query is allowed"},
      {"WITH x AS (SELECT 1) DELETE FROM EE_Edits", "Only a read-only query is allowed"},
      {"SELECT 1; SELECT 2", "The query holds more than one statement"},
      {"SELECT 1; DELETE FROM EE_Edits", "The query holds more than one statement"},
      {"SELECT * FROM NoSuchTable", "The query cannot be prepared: no such table: NoSuchTable"},
      {"  ;  ", "The query is empty"},
      {"", "The query is empty"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(-1, lib().Edit_OpenCursor(handle_, "c", c.query));
    EXPECT_EQ(0u, onlyError().find(std::string("Cursor c: ") + c.reason))
        << onlyError();
  }
  EXPECT_EQ(-1, lib().Edit_OpenCursor(handle_, "c", nullptr));
  // A refused reopen leaves the cursor as it was, and the metafile intact.
  EXPECT_EQ("kept", line("c"));
  // Three edits remain, so none of the refused DELETE queries ran. This open succeeds and
  // therefore replaces the kept row.
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "c", "SELECT count(*) FROM EE_Edits"));
  EXPECT_EQ("3", line("c"));

  // Extra semicolons and comments after the query do not count as a second statement, and comments
  // may also come before it. A WITH that ends in a SELECT is read-only and passes.
  const char* accepted[] = {
      "select 1;",
      "SELECT 1 ; ; -- trailing comment",
      "/* leading */ -- and another\n SELECT 1 /* after */",
      "WITH t(x) AS (SELECT 1) SELECT x FROM t",
  };
  for (const char* query : accepted) {
    SCOPED_TRACE(query);
    EXPECT_EQ(0, lib().Edit_OpenCursor(handle_, "c", query)) << onlyError();
    EXPECT_EQ("1", line("c"));
  }
}

TEST_F(CursorTest, ReopeningReplacesAndClosingForgets) {
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "c",
      "SELECT EditTag FROM EE_Edits ORDER BY PKey"));
  // Stays open through everything done to c and is read at the end, to show that cursors do not
  // disturb each other.
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "other", "SELECT 'x'"));
  // Moves c to its second row, so the reopen below must also put the position back: the list has
  // to begin with E3.
  ASSERT_EQ(0, lib().Edit_CursorNext(handle_, "c"));
  EXPECT_EQ("E2", line("c"));
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle_, "c",
      "SELECT EditTag FROM EE_Edits ORDER BY PKey DESC"));
  EXPECT_EQ((std::vector<std::string>{"E3", "E2", "E1"}), allLines("c"));

  // Names are exact and belong to their handle.
  int count = 0;
  // Unlike column names, cursor names must match in letter case.
  EXPECT_EQ(-1, lib().Edit_CursorRowCount(handle_, "C", &count));
  EXPECT_EQ("No open cursor C", onlyError());
  int second = -1;
  // A second handle on the same file, which must not see the first handle's cursor. Closing it
  // leaves c open, as the successful close below shows.
  ASSERT_EQ(0, lib().Edit_Initialize(&second, meta_->path().c_str(), nullptr,
                                     0, nullptr));
  EXPECT_EQ(-1, lib().Edit_CursorRowCount(second, "c", &count));
  EXPECT_EQ(0, lib().Edit_Exit(second));

  ASSERT_EQ(0, lib().Edit_CloseCursor(handle_, "c"));
  EXPECT_EQ(-1, lib().Edit_CursorRowCount(handle_, "c", &count));
  EXPECT_EQ("No open cursor c", onlyError());
  // The name is forgotten by the first close, so a second one fails like any unknown name.
  EXPECT_EQ(-1, lib().Edit_CloseCursor(handle_, "c"));
  EXPECT_EQ(-1, lib().Edit_CloseCursor(handle_, nullptr));
  EXPECT_EQ("x", line("other"));
}

TEST_F(CursorTest, ParameterizedCursorsReopenWithNewBindings) {
  // Preparing only stores the query. Parameters are numbered from 1, as in ?1 and ?2, and the rows
  // are fetched by the separate open call with the values bound at that time.
  ASSERT_EQ(0, lib().Edit_PrepareParameterizedCursor(handle_, "p",
      "SELECT EditTag FROM EE_Edits WHERE PKey >= ?1 AND EditName LIKE ?2 "
      "ORDER BY PKey"));
  ASSERT_EQ(0, lib().Edit_BindIntParameter(handle_, "p", 1, 2));
  ASSERT_EQ(0, lib().Edit_BindTextParameter(handle_, "p", 2, "%present"));
  ASSERT_EQ(0, lib().Edit_OpenParameterizedCursor(handle_, "p"));
  // E3 has a higher key than E2 and passes the first condition, so it is the name pattern that
  // keeps it out.
  EXPECT_EQ(std::vector<std::string>{"E2"}, allLines("p"));

  // Bindings stay until they are replaced or reset.
  ASSERT_EQ(0, lib().Edit_BindIntParameter(handle_, "p", 1, 1));
  // New values take effect only through another open. The pattern is still bound, so lowering the
  // key to 1 adds E1 but not E3.
  ASSERT_EQ(0, lib().Edit_OpenParameterizedCursor(handle_, "p"));
  EXPECT_EQ((std::vector<std::string>{"E1", "E2"}), allLines("p"));
  ASSERT_EQ(0, lib().Edit_ResetParameterizedCursor(handle_, "p"));
  ASSERT_EQ(0, lib().Edit_OpenParameterizedCursor(handle_, "p"));
  // After the reset both parameters are NULL, and in SQL a comparison with NULL is not true, so no
  // row matches and the open still succeeds.
  EXPECT_EQ(std::vector<std::string>{}, allLines("p"));

  // The query has parameters 1 and 2, so these are the nearest numbers outside.
  for (int index : {0, 3}) {
    EXPECT_EQ(-1, lib().Edit_BindIntParameter(handle_, "p", index, 1));
    EXPECT_EQ("Cursor p has no parameter " + std::to_string(index), onlyError());
  }
  EXPECT_EQ(-1, lib().Edit_PrepareParameterizedCursor(handle_, "q",
                                                      "DELETE FROM EE_Edits"));
  // The refused prepare left nothing behind under this name, so there is nothing to bind to.
  EXPECT_EQ(-1, lib().Edit_BindTextParameter(handle_, "q", 1, "x"));
  EXPECT_EQ("No prepared cursor q", onlyError());

  // Releasing drops the query and its rows.
  ASSERT_EQ(0, lib().Edit_ReleaseParameterizedCursor(handle_, "p"));
  int count = 0;
  EXPECT_EQ(-1, lib().Edit_CursorRowCount(handle_, "p", &count));
  EXPECT_EQ(-1, lib().Edit_OpenParameterizedCursor(handle_, "p"));
  EXPECT_EQ("No prepared cursor p", onlyError());
  // Releasing twice fails, just as closing a plain cursor twice does.
  EXPECT_EQ(-1, lib().Edit_ReleaseParameterizedCursor(handle_, "p"));
}

}  // namespace
}  // namespace core_tests
