// Every writer stores exactly what its INSERT with the values written into
// the text (the formatted statement) would: the same values with the same
// storage classes.  Each case runs the writer into one database and the
// formatted statement into a second database with the same schema, then
// compares the tables value by value.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <string>
#include <vector>

#include "errordb/table_rows.h"
#include "errordb/error_store.h"
#include "support/error_database.h"
#include "support/temp_dir.h"

namespace {

using errordb_test::Db;
using errordb_test::Row;

// Awkward texts: quotes, an absent text, empty, long, percent signs (the
// statement format must not read them), bytes of an 8-bit code page,
// digits and a minus sign (which a TEXT column keeps as text).
const std::string kLong(3000, 'x');
const char* const kTexts[] = {
    "O'NEIL", "''", "'", nullptr, "", kLong.c_str(), "100% %d %s %q", "\xE9t\xE9 \"q\"",
    "-5",     "  padded  ",
};
const int kNumbers[] = {0, 1, -1, 42, INT_MAX, INT_MIN};

class StorageEquivalence : public ::testing::Test {
 protected:
  void SetUp() override {
    written = dir.file("written.db");
    formatted = dir.file("formatted.db");
    ASSERT_TRUE(store.create(written)) << store.databaseError();
    ASSERT_TRUE(testing_support::createErrorDatabase(formatted));
    reference = errordb_test::openDb(formatted);
    ASSERT_TRUE(reference);
  }
  void TearDown() override { store.close(); }

  // Runs an sqlite3_mprintf result on the reference database.
  void runFormatted(char* sql) {
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(errordb_test::exec(reference.get(), sql), "") << sql;
    sqlite3_free(sql);
  }

  // Case `i` of editfailures, through the run's writer and through the
  // formatted statement into the reference.
  void storeFailureBothWays(size_t i);

  // Compared once the writers have stored the rows they hold.
  void expectSameRows(const char* table, size_t expectedRows) {
    store.flush();
    const std::vector<Row> mine = errordb_test::tableRows(store.connection().handle(), table);
    const std::vector<Row> theirs = errordb_test::tableRows(reference.get(), table);
    ASSERT_EQ(mine.size(), expectedRows) << table;
    ASSERT_EQ(theirs.size(), expectedRows) << table;
    for (size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i], theirs[i]) << table << " row " << i;
    EXPECT_FALSE(store.failed()) << store.failure();
  }

  testing_support::TempDir dir;
  std::string written, formatted;
  quillark::ErrorStore store;
  Db reference;
};

const char* textAt(size_t i) { return kTexts[i % (sizeof kTexts / sizeof kTexts[0])]; }
int numberAt(size_t i) { return kNumbers[i % (sizeof kNumbers / sizeof kNumbers[0])]; }
constexpr size_t kCases = 12;

// The display text as the failure and summary rows form it.
std::string display(const char* name, const char* tag, const char* qualifier) {
  auto shown = [](const char* t) { return std::string(t ? t : "(null)"); };
  return shown(name) + " [" + shown(tag) + "] [" + shown(qualifier) + "]";
}

void StorageEquivalence::storeFailureBothWays(size_t i) {
  const char *name = textAt(i), *tag = textAt(i + 3), *qualifier = textAt(i + 5);
  store.storeEditFailure(numberAt(i), numberAt(i + 1), name, tag, qualifier);
  runFormatted(sqlite3_mprintf("INSERT INTO editfailures VALUES( %ld, %ld, '%q' );",
                               static_cast<long>(numberAt(i)), static_cast<long>(numberAt(i + 1)),
                               display(name, tag, qualifier).c_str()));
}

TEST_F(StorageEquivalence, EditFailures) {
  for (size_t i = 0; i < kCases; ++i) {
    storeFailureBothWays(i);
  }
  expectSameRows("editfailures", kCases);
}

TEST_F(StorageEquivalence, EditFields) {
  for (size_t i = 0; i < kCases; ++i) {
    const char *title = textAt(i), *value = textAt(i + 1), *type = textAt(i + 2);
    store.storeEditField(numberAt(i), title, value, numberAt(i + 1), type, numberAt(i + 2));
    runFormatted(sqlite3_mprintf("INSERT INTO editfields VALUES( %ld, '%q', '%q', '%d', '%q', '%d');",
                                 static_cast<long>(numberAt(i)), title, value, numberAt(i + 1),
                                 type, numberAt(i + 2)));
  }
  expectSameRows("editfields", kCases);
  // The column and field numbers are text of decimal digits.
  EXPECT_EQ(errordb_test::query(store.connection().handle(),
                                "SELECT DISTINCT typeof(field_column_num), typeof(field_Number) "
                                "FROM editfields;"),
            (std::vector<Row>{Row{errordb_test::text("text"), errordb_test::text("text")}}));
}

TEST_F(StorageEquivalence, EditErrors) {
  for (size_t i = 0; i < kCases; ++i) {
    const char *message = textAt(i), *type = textAt(i + 4);
    store.storeEditError(numberAt(i), numberAt(i + 2), message, type);
    // The message number comes first in the row.
    runFormatted(sqlite3_mprintf("INSERT INTO editerrors VALUES( %ld, %ld, '%q', '%q');",
                                 static_cast<long>(numberAt(i + 2)),
                                 static_cast<long>(numberAt(i)), message, type));
  }
  expectSameRows("editerrors", kCases);
}

// The failure tables' rows reach SQLite in batches of 64 (full batches by
// one statement of many rows, the rest one by one): across two full
// batches and a remainder, interleaved as a run writes them, every row is
// what its own statement stores, in the same order.
TEST_F(StorageEquivalence, RowsStoredInBatchesAreThoseOfTheirOwnStatements) {
  const size_t rows = 2 * 64 + 5;
  for (size_t i = 0; i < rows; ++i) {
    storeFailureBothWays(i);
    store.storeEditField(numberAt(i), textAt(i), textAt(i + 1), numberAt(i + 1), textAt(i + 2),
                       numberAt(i + 2));
    runFormatted(sqlite3_mprintf("INSERT INTO editfields VALUES( %ld, '%q', '%q', '%d', '%q', '%d');",
                                 static_cast<long>(numberAt(i)), textAt(i), textAt(i + 1),
                                 numberAt(i + 1), textAt(i + 2), numberAt(i + 2)));
    store.storeEditError(numberAt(i), numberAt(i + 2), textAt(i + 4), textAt(i + 6));
    runFormatted(sqlite3_mprintf("INSERT INTO editerrors VALUES( %ld, %ld, '%q', '%q');",
                                 static_cast<long>(numberAt(i + 2)),
                                 static_cast<long>(numberAt(i)), textAt(i + 4), textAt(i + 6)));
  }
  expectSameRows("editfailures", rows);
  expectSameRows("editfields", rows);
  expectSameRows("editerrors", rows);
}

TEST_F(StorageEquivalence, EditSummaries) {
  for (size_t i = 0; i < kCases; ++i) {
    const char *name = textAt(i), *tag = textAt(i + 1), *qualifier = textAt(i + 2);
    int c[8];
    for (int k = 0; k < 8; ++k) c[k] = numberAt(i + k);
    store.storeEditSummary(name, tag, qualifier, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    runFormatted(sqlite3_mprintf(
        "INSERT INTO editsummaries VALUES('%q', '%d', '%d', '%d', '%d', '%d', '%d', '%d', '%d');",
        display(name, tag, qualifier).c_str(), c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]));
  }
  expectSameRows("editsummaries", kCases);
  // The quoted counters are integers in the INT columns.
  EXPECT_EQ(errordb_test::query(store.connection().handle(),
                                "SELECT DISTINCT typeof(errors), typeof(syntax_error) FROM "
                                "editsummaries;"),
            (std::vector<Row>{Row{errordb_test::text("integer"), errordb_test::text("integer")}}));
}

TEST_F(StorageEquivalence, RunItems) {
  for (size_t i = 0; i < kCases; ++i) {
    // The run information hands texts, never null ones.
    const std::string key = textAt(i) ? textAt(i) : "", value = textAt(i + 1) ? textAt(i + 1) : "";
    store.storeRunItem(key, value);
    runFormatted(sqlite3_mprintf("INSERT INTO editrun VALUES( '%q', '%q' );", key.c_str(),
                                 value.c_str()));
  }
  expectSameRows("editrun", kCases);
}

// The errorrecs format: the record number, eighty quoted texts, the count.
std::string errorRecordFormat() {
  std::string format = "INSERT INTO errorrecs VALUES(%ld, ";
  for (int i = 0; i < 80; ++i) format += i ? ", '%q'" : "'%q'";
  return format + ", %d);";
}

TEST_F(StorageEquivalence, ErrorRecords) {
  const std::string format = errorRecordFormat();
  ASSERT_EQ(format.size(), 518u);
  // Identifiers with awkward names cut from a record with awkward values;
  // each case also states the slots it must fill.
  const std::string record = "O'NEIL  100%d-7  \xE9t\xE9  ''";
  struct Case {
    int identifiers;  // how many of the fields below are used
    int recnum, errcount;
  } cases[] = {{0, 0, 1}, {3, INT_MAX, -1}, {5, -1, INT_MIN}, {2, 17, 0}};
  const quillark::LayoutField fields[] = {
      {"Last'Name", 1, 1, 8, "", "A"},  {"Code %s", 2, 9, 5, "", "A"},
      {"Neg", 3, 14, 2, "", "N"},       {"", 4, 18, 3, "", "A"},
      {"Quotes", 5, 23, 4, "", "A"},
  };
  const char* const values[] = {"O'NEIL  ", "100%d", "-7", "\xE9t\xE9", "''"};
  for (const Case& c : cases) {
    std::vector<quillark::LayoutField> ids(fields, fields + c.identifiers);
    store.beginRecord(c.recnum);
    store.storeErrorRecord(record.c_str(), ids, c.errcount);
    const char* s[80];
    for (int i = 0; i < 80; ++i) s[i] = "";
    for (int i = 0; i < c.identifiers; ++i) {
      s[2 * i] = fields[i].fieldName.c_str();
      s[2 * i + 1] = values[i];
    }
#define S10(b) s[b], s[b + 1], s[b + 2], s[b + 3], s[b + 4], s[b + 5], s[b + 6], s[b + 7], s[b + 8], s[b + 9]
    runFormatted(sqlite3_mprintf(format.c_str(), static_cast<long>(c.recnum), S10(0), S10(10),
                                 S10(20), S10(30), S10(40), S10(50), S10(60), S10(70), c.errcount));
#undef S10
  }
  expectSameRows("errorrecs", sizeof cases / sizeof cases[0]);
}

// errorrecs rows reach SQLite in batches too: across two full batches and a
// remainder of a run's shape (two identifiers), and then a row of another
// shape, every row is what its formatted statement stores, in record order.
TEST_F(StorageEquivalence, ErrorRecordsStoredInBatchesAreThoseOfTheirOwnStatements) {
  const std::string format = errorRecordFormat();
  const std::string record = "O'NEIL  100%d-7  ";
  const quillark::LayoutField fields[] = {{"Last'Name", 1, 1, 8, "", "A"},
                                          {"Code %s", 2, 9, 5, "", "A"}};
  const size_t rows = 2 * 64 + 5;
  for (size_t i = 0; i <= rows; ++i) {
    // The last row has one identifier: the batch of the first shape is
    // stored before it.
    const int identifiers = i < rows ? 2 : 1;
    std::vector<quillark::LayoutField> ids(fields, fields + identifiers);
    store.beginRecord(static_cast<int>(i));
    store.storeErrorRecord(record.c_str(), ids, numberAt(i));
    const char* s[80];
    for (int k = 0; k < 80; ++k) s[k] = "";
    s[0] = "Last'Name";
    s[1] = "O'NEIL  ";
    if (identifiers == 2) {
      s[2] = "Code %s";
      s[3] = "100%d";
    }
#define S10(b) s[b], s[b + 1], s[b + 2], s[b + 3], s[b + 4], s[b + 5], s[b + 6], s[b + 7], s[b + 8], s[b + 9]
    runFormatted(sqlite3_mprintf(format.c_str(), static_cast<long>(i), S10(0), S10(10), S10(20),
                                 S10(30), S10(40), S10(50), S10(60), S10(70), numberAt(i)));
#undef S10
  }
  expectSameRows("errorrecs", rows + 1);
}

}  // namespace
