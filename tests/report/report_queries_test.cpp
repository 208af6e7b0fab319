// The pieces the writers share: the sort clause and record query, the
// formatting of unlimited lines and the date text of the page headings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/error_database_fixture.h"
#include "report/format_text.h"
#include "report/report_queries.h"
#include "report/report_writers.h"
#include "support/temp_dir.h"

using report_testing::ErrorDatabaseBuilder;
using testing_support::TempDir;

namespace {

TEST(ReportQueriesTest, OnlyIdentifierValueColumnsEnterTheSortClause) {
  struct Case {
    std::vector<std::string> names;
    std::string clause;
  } cases[] = {
      {{}, ""},
      {{"id0val"}, " ORDER BY id0val"},
      {{"id2val", "id0val"}, " ORDER BY id2val,id0val"},
      {{"id39val", "id40val", "", "id1val"}, " ORDER BY id39val,id1val"},
      {{"id0", "ID0VAL", "id00val", "id-1val", "id0val ", "recnum"}, ""},
      {{"id0val DESC", "id0val;DELETE FROM editrun", "id1val"}, " ORDER BY id1val"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quillark::db::sortClause(c.names), c.clause) << c.names.size();
}

TEST(ReportQueriesTest, RecordOrderFromTheStoredDefinition) {
  TempDir dir;
  struct Case {
    bool row;
    int identifiers;
    int sortCount;
    std::vector<std::string> sorted;
    int expectedIdentifiers;
    std::string query;
  } cases[] = {
      {true, 3, 2, {"id2val", "id0val"}, 3,
       "SELECT * FROM errorrecs ORDER BY id2val,id0val;"},
      {true, 3, 1, {"id2val", "id0val"}, 3, "SELECT * FROM errorrecs ORDER BY id2val;"},
      {true, 41, 9, {"id0val", "id1val", "id2val", "id3val", "id4val"}, 40,
       "SELECT * FROM errorrecs ORDER BY id0val,id1val,id2val,id3val,id4val;"},
      {true, -1, -1, {"id0val"}, 0, "SELECT * FROM errorrecs;"},
      {false, 0, 0, {}, 0, "SELECT * FROM errorrecs;"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir.file("order" + std::to_string(n++) + ".db");
    {
      ErrorDatabaseBuilder db(path);
      if (c.row) db.sortDefinition(c.identifiers, c.sortCount, c.sorted);
    }
    quillark::db::ReportDatabase db;
    ASSERT_TRUE(db.open(path.c_str()));
    const quillark::db::RecordOrder order = quillark::db::readRecordOrder(db.connection());
    EXPECT_EQ(order.identifierCount, c.expectedIdentifiers) << n;
    EXPECT_EQ(order.recordQuery, c.query) << n;
  }
}

TEST(ReportQueriesTest, StatementThatCannotBePreparedHasNoRows) {
  TempDir dir;
  { ErrorDatabaseBuilder db(dir.file("e.db")); }
  quillark::db::ReportDatabase db;
  ASSERT_TRUE(db.open(dir.file("e.db").c_str()));
  quillark::Query missing(db.connection(), "SELECT * FROM no_such_table;");
  EXPECT_FALSE(missing.step());
  EXPECT_TRUE(missing.failed());
  missing.bind(1);
  missing.reset();
  EXPECT_EQ(missing.text(0), "");
  EXPECT_EQ(missing.integer(0), 0);
  quillark::db::Connection closed;
  quillark::Query noConnection(closed, "SELECT 1;");
  EXPECT_FALSE(noConnection.step());
  EXPECT_TRUE(noConnection.failed());
  // A query that runs to its end has not failed, rows or none.
  quillark::Query empty(db.connection(), "SELECT * FROM editrun;");
  EXPECT_FALSE(empty.step());
  EXPECT_FALSE(empty.failed());
}

TEST(ReportQueriesTest, FormatTextHasNoLengthLimit) {
  const std::string big(100000, 'x');
  EXPECT_EQ(quillark::formatText("[%s]", big.c_str()), "[" + big + "]");
  EXPECT_EQ(quillark::formatText("%5s|%-5s|%d", "ab", "cd", -42), "   ab|cd   |-42");
  EXPECT_EQ(quillark::formatText("%s", ""), "");
}

TEST(ReportQueriesTest, CurrentDateIsMonthDayYearAndTime) {
  const std::string date = quillark::currentReportDate();
  // The loop and the substr below index by fixed position, so a wrong length must end the test
  // here.
  ASSERT_EQ(date.size(), 19u) << date;
  for (size_t i = 0; i < date.size(); ++i) {
    // A '9' stands for any digit; the other positions must hold exactly the separator named.
    const char expected = i == 2 || i == 5 ? '/' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '9';
    if (expected == '9')
      EXPECT_TRUE(date[i] >= '0' && date[i] <= '9') << date;
    else
      EXPECT_EQ(date[i], expected) << date;
  }
  EXPECT_GE(std::stoi(date.substr(6, 4)), 2024);
}

}  // namespace
