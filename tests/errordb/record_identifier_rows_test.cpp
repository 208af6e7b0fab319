// Record identifier rows: the errorrecs row of a failing record and the one
// sortedrecidentifiers row of a run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "errordb/table_rows.h"
#include "errordb/error_store.h"
#include "errordb/sorted_identifiers.h"
#include "support/temp_dir.h"

namespace {

using errordb_test::integer;
using errordb_test::Row;
using errordb_test::text;
using quillark::LayoutField;
using Rows = std::vector<Row>;

class RecordIdentifierRows : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("errors.db");
    ASSERT_TRUE(store.create(path)) << store.databaseError();
  }
  void TearDown() override { store.close(); }

  // The stored row as recnum, the 80 texts, errcount.
  Row onlyRecord() {
    store.flush();
    const Rows all = errordb_test::tableRows(store.connection().handle(), "errorrecs");
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? Row() : all[0];
  }
  // An errorrecs row holding the given pairs, "" in every other slot.
  static Row expectedRecord(int recnum, const std::vector<std::string>& slots, int errcount) {
    Row row{integer(recnum)};
    for (int i = 0; i < 80; ++i)
      row.push_back(text(i < static_cast<int>(slots.size()) ? slots[i] : ""));
    row.push_back(integer(errcount));
    return row;
  }

  testing_support::TempDir dir;
  std::string path;
  quillark::ErrorStore store;
};

LayoutField identifier(const std::string& name, int startPos, int length) {
  return LayoutField(name, 0, startPos, length, "", "A");
}

TEST_F(RecordIdentifierRows, ValuesAreCutFromTheRecordAsTheyStand) {
  // Fields in any order, overlapping, with trailing blanks and quotes.
  const std::string record = "000123O'NEIL  ANN  X";
  store.beginRecord(41);
  store.storeErrorRecord(record.c_str(),
                       {identifier("LastName", 7, 8), identifier("Id", 1, 6),
                        identifier("Whole", 1, 20), identifier("Sex", 20, 1)},
                       3);
  EXPECT_EQ(onlyRecord(), expectedRecord(41,
                                         {"LastName", "O'NEIL  ", "Id", "000123", "Whole",
                                          record, "Sex", "X"},
                                         3));
}

TEST_F(RecordIdentifierRows, AShortRecordGivesWhatItHas) {
  // The text ends inside the second field and before the third.
  store.storeErrorRecord("ABCDEFG",
                       {identifier("A", 1, 3), identifier("B", 5, 10), identifier("C", 9, 2),
                        identifier("Empty", 3, 0), identifier("Before1", 0, 2),
                        identifier("Negative", 2, -4)},
                       1);
  // A field starting before position 1 holds what lies at 1 and after.
  EXPECT_EQ(onlyRecord(), expectedRecord(0,
                                         {"A", "ABC", "B", "EFG", "C", "", "Empty", "",
                                          "Before1", "A", "Negative", ""},
                                         1));
}

TEST_F(RecordIdentifierRows, ThePaddedCopyIsReadOnlyWithinTheFields) {
  // The record loop's space-filled copy has no terminator: a buffer of
  // exactly the identifier end, so that a read past it shows under ASan.
  const std::string bytes = "AB  CD    ";
  std::unique_ptr<char[]> padded(new char[bytes.size()]);
  std::memcpy(padded.get(), bytes.data(), bytes.size());
  store.storeErrorRecord(padded.get(), {identifier("Last", 5, 6), identifier("First", 1, 4)}, 2);
  EXPECT_EQ(onlyRecord(), expectedRecord(0, {"Last", "CD    ", "First", "AB  "}, 2));
}

TEST_F(RecordIdentifierRows, FortyOneIdentifiersStoreTheFirstForty) {
  std::string record;
  std::vector<LayoutField> fields;
  std::vector<std::string> slots;
  for (int i = 0; i < 41; ++i) {
    const std::string value = "v" + std::to_string(100 + i);
    fields.push_back(identifier("F" + std::to_string(i), static_cast<int>(record.size()) + 1, 4));
    record += value;
    if (i < 40) {
      slots.push_back("F" + std::to_string(i));
      slots.push_back(value);
    }
  }
  store.beginRecord(7);
  store.storeErrorRecord(record.c_str(), fields, 12);
  EXPECT_EQ(onlyRecord(), expectedRecord(7, slots, 12));
}

TEST_F(RecordIdentifierRows, LongNamesAndValuesAreStoredWhole) {
  // Names and values past 2000 characters: nothing is cut.
  const std::string record = std::string(4999, 'r') + "s";
  const std::string name(2100, 'n');
  store.storeErrorRecord(record.c_str(), {identifier(name, 1, 5000)}, 1);
  EXPECT_EQ(onlyRecord(), expectedRecord(0, {name, record}, 1));
}

TEST_F(RecordIdentifierRows, NoIdentifiersStillStoreTheRecord) {
  store.beginRecord(3);
  store.storeErrorRecord(nullptr, {}, 5);
  EXPECT_EQ(onlyRecord(), expectedRecord(3, {}, 5));
}

TEST(SortedIdentifiersStatement, TheDocumentedTextsByteForByte) {
  using quillark::sortedIdentifiersStatement;
  EXPECT_EQ(sortedIdentifiersStatement({10, 20, 30}, {30, 10}),
            "insert into sortedrecidentifiers values(3,2,'id2val','id0val','','','');");
  EXPECT_EQ(sortedIdentifiersStatement({10, 20, 30}, {}),
            "insert into sortedrecidentifiers values(3,0,'','','','','');");
  EXPECT_EQ(sortedIdentifiersStatement({}, {}),
            "insert into sortedrecidentifiers values(0,0,'','','','','');");
  EXPECT_EQ(sortedIdentifiersStatement({1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}),
            "insert into sortedrecidentifiers "
            "values(5,5,'id4val','id3val','id2val','id1val','id0val');");
}

// Lists that would not give seven values as the pieces are joined still
// give one row: each sort field one value, five sort values at most.
TEST_F(RecordIdentifierRows, EverySortDefinitionStoresItsRow) {
  struct Case {
    std::vector<int> identifiers, sorted;
    std::vector<std::string> values;  // sortedid0 to sortedid4
  } cases[] = {
      // A sort field that is not an identifier keeps its place, empty.
      {{10, 20, 30}, {99, 20}, {"", "id1val", "", "", ""}},
      // A repeated identifier number: its first place.
      {{10, 20, 10}, {10}, {"id0val", "", "", "", ""}},
      // More than five sort fields: the first five.
      {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, {"id5val", "id4val", "id3val", "id2val", "id1val"}},
      // An identifier past the fortieth has no errorrecs column.
      {std::vector<int>(41, 7), {}, {"", "", "", "", ""}},
      {[] { std::vector<int> v(41); for (int i = 0; i < 41; ++i) v[i] = i; return v; }(),
       {40, 39}, {"", "id39val", "", "", ""}},
      // Negative and zero numbers are numbers like any other.
      {{0, -4}, {-4, 0}, {"id1val", "id0val", "", "", ""}},
  };
  for (const Case& c : cases) {
    errordb_test::exec(store.connection().handle(), "DELETE FROM sortedrecidentifiers;");
    store.storeSortedIdentifiers(c.identifiers, c.sorted);
    Row expected{integer(static_cast<long long>(c.identifiers.size())),
                 integer(static_cast<long long>(c.sorted.size()))};
    for (const std::string& value : c.values) expected.push_back(text(value));
    EXPECT_EQ(errordb_test::tableRows(store.connection().handle(), "sortedrecidentifiers"), (Rows{expected}))
        << quillark::sortedIdentifiersStatement(c.identifiers, c.sorted);
  }
}

TEST_F(RecordIdentifierRows, TheSortRowIsCommittedOutsideTheRunsTransaction) {
  store.storeSortedIdentifiers({10, 20, 30}, {30, 10});
  ASSERT_TRUE(store.begin());
  EXPECT_EQ(errordb_test::tableRows(path, "sortedrecidentifiers"),
            (Rows{Row{integer(3), integer(2), text("id2val"), text("id0val"), text(""), text(""),
                      text("")}}));
  store.commit();
}

}  // namespace
