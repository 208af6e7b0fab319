// Failure rows with the real engine: which failures, fields and messages
// the callback stores, and under which identifiers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errordb/engine_fixture.h"

namespace {

using errordb_test::integer;
using errordb_test::personnelRecord;
using errordb_test::Row;
using errordb_test::text;
using Rows = std::vector<Row>;

Row failure(int id, int recnum, const std::string& name) {
  return Row{integer(id), integer(recnum), text(name)};
}
// The failure's identifier is in the second column, which ties several messages to one failure;
// the first is 0 in every expected row.
Row message(int id, const std::string& msg, const std::string& type) {
  return Row{integer(0), integer(id), text(msg), text(type)};
}
Row field(int id, const std::string& title, const std::string& value, int column,
          const std::string& type, int number) {
  // The column and the field number are stored as text, so the expected values are turned into
  // text as well.
  return Row{integer(id), text(title), text(value), text(std::to_string(column)), text(type),
             text(std::to_string(number))};
}

// The failing value X sits at column 42 of the record and belongs to field number 4.
const Row kSexField = field(1, "Sex", "X", 42, "A", 4);

class FailureRows : public errordb_test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this check the loads
    // would run on a handle that was never opened.
    if (HasFatalFailure()) return;
    load("PERS_CORE");
    load("PERS_AUDIT");
    load("QL_EXTRA");
  }
};

TEST_F(FailureRows, OneEditTwoMessagesShareOneFailure) {
  runRecord(personnelRecord({{"Sex", "X"}}), {{"PERS_CORE"}});
  EXPECT_EQ(rows("editfailures"), (Rows{failure(1, 0, "Sex code [PE03] [DEMOG]")}));
  EXPECT_EQ(rows("editfields"), (Rows{kSexField}));
  EXPECT_EQ(rows("editerrors"), (Rows{message(1, "Sex must be M, F or U", "E"),
                                      message(1, "Use U when the sex is not known", "M")}));
  EXPECT_EQ(store->failedEditId(), 1);
  EXPECT_EQ(store->currentEditTag(), "PE03");
}

TEST_F(FailureRows, RepeatsFromASecondEditSetAreDroppedAndRecordsKeepTheirOwnFailures) {
  const std::string record = personnelRecord({{"Sex", "X"}});
  runRecord(record, {{"PERS_CORE"}, {"PERS_AUDIT"}});
  runRecord(record, {{"PERS_AUDIT"}, {"PERS_CORE"}}, 1);
  EXPECT_EQ(rows("editfailures"), (Rows{failure(1, 0, "Sex code [PE03] [DEMOG]"),
                                        failure(2, 1, "Sex code [PE03] [DEMOG]")}));
  Row second = kSexField;
  second[0] = integer(2);
  EXPECT_EQ(rows("editfields"), (Rows{kSexField, second}));
  EXPECT_EQ(rows("editerrors"), (Rows{message(1, "Sex must be M, F or U", "E"),
                                      message(1, "Use U when the sex is not known", "M"),
                                      message(2, "Sex must be M, F or U", "E"),
                                      message(2, "Use U when the sex is not known", "M")}));
}

TEST_F(FailureRows, AnEditReportedAgainAfterAnotherStartsASecondFailedEdit) {
  // The core set runs without warnings, so PE20's warning first comes in
  // the audit set, after PE21 failed: a third failed edit, fields again.
  const std::string record = personnelRecord(
      {{"BirthDate", "19900101"}, {"HireDate", "20040101"}, {"Salary", "0090000"}});
  // Born in 1990 and hired in 2004 makes an age of 14, so PE20 fails as failure 1, then PE21 as
  // failure 2. When the audit set reports PE20 again, the current tag is PE21, so the warning
  // opens failure 3 and does not join failure 1.
  runRecord(record, {{"PERS_CORE", 0x80}, {"PERS_AUDIT", 0}});
  EXPECT_EQ(rows("editfailures"), (Rows{failure(1, 0, "Age at hire [PE20] [DATE]"),
                                        failure(2, 0, "Salary within grade [PE21] [PAY]"),
                                        failure(3, 0, "Age at hire [PE20] [DATE]")}));
  EXPECT_EQ(rows("editerrors"),
            (Rows{message(1, "Employee was hired before the age of 16", "E"),
                  message(1, "Dates are written yyyymmdd", "M"),
                  message(2, "Salary is above the range of its pay grade", "E"),
                  message(2, "Set Salary Over-ride to Y to accept it", "M"),
                  message(3, "Check the dates of birth and hire", "W")}));
  const Rows fields = rows("editfields");
  Rows first, third;
  for (Row row : fields) {
    const std::string id = row[0].bytes;
    // The identifier is blanked after it has been read, so that the field rows of failures 1 and 3
    // can be compared as equal. Rows of failure 2 are passed over.
    row[0] = integer(0);
    if (id == "1") first.push_back(row);
    if (id == "3") third.push_back(row);
  }
  // Without a size check two empty lists would also compare as equal.
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(first, third);
}

TEST_F(FailureRows, NothingIsStoredOnceTheDetailedLimitIsReached) {
  struct Case {
    bool enabled;
    int record, limitRecord;
    bool stored;
  } cases[] = {
      {false, 5, 5, false}, {false, 6, 5, false}, {false, -3, -3, false},
      {false, 4, 5, true},  {true, 5, 5, true},   {true, 9, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << " " << c.record << " " << c.limitRecord);
    freshStore();
    if (!c.enabled) store->limitDetailsFrom(c.limitRecord);
    runRecord(personnelRecord({{"Sex", "X"}}), {{"PERS_CORE"}}, c.record);
    EXPECT_EQ(rows("editfailures").size(), c.stored ? 1u : 0u);
    EXPECT_EQ(rows("editfields").size(), c.stored ? 1u : 0u);
    EXPECT_EQ(rows("editerrors").size(), c.stored ? 2u : 0u);
    EXPECT_EQ(!store->recordHasFailures(), !c.stored);
    EXPECT_EQ(store->failedEditId(), c.stored ? 1 : 0);
  }
}

TEST_F(FailureRows, QuotesAreStoredUnchangedAndAnEditWithoutFieldsHasNoFieldRows) {
  runRecord(personnelRecord({{"LastName", "O'NEIL"}}), {{"QL_EXTRA"}});
  EXPECT_EQ(rows("editfailures"), (Rows{failure(1, 0, "Won't pass [QX01] [O'Q]"),
                                        failure(2, 0, "Name's quote [QX02] [NAME]")}));
  EXPECT_EQ(rows("editfields"),
            (Rows{field(2, "Last Name", "O'NEIL              ", 7, "A", 2)}));
  EXPECT_EQ(rows("editerrors"),
            (Rows{message(1, "It's 'quoted'", "E"), message(2, "O'NEIL's name", "W")}));
  EXPECT_FALSE(store->failed()) << store->failure();
}

// Calls the engine could make, made directly: absent texts, an empty tag.
TEST_F(FailureRows, NullTextsAndEmptyTags) {
  quillark::ErrorStore::onEditFailure(nullptr, "T", "n", "q", "E", "lost");  // no context: ignored
  // A null message never counts as a repeat; null texts read "(NULL)".
  quillark::ErrorStore::onEditFailure(store.get(), "T1", "Name", "Q", nullptr, nullptr);
  quillark::ErrorStore::onEditFailure(store.get(), "T1", "Name", "Q", "E", nullptr);
  quillark::ErrorStore::onEditFailure(store.get(), "T1", "Name", "Q", "E", "same");
  quillark::ErrorStore::onEditFailure(store.get(), "T1", "Name", "Q", "E", "same");
  quillark::ErrorStore::onEditFailure(store.get(), nullptr, nullptr, nullptr, "W", "no tag");
  // The next record, whose first failed edit has the empty tag: a failure
  // of its own, not a message of the last record's.
  store->beginRecord(1);
  quillark::ErrorStore::onEditFailure(store.get(), "", "Untagged", "Q", "E", "first");
  quillark::ErrorStore::onEditFailure(store.get(), "", "Untagged", "Q", "E", "second");
  EXPECT_EQ(rows("editfailures"),
            (Rows{failure(1, 0, "Name [T1] [Q]"), failure(2, 0, "(null) [] [(null)]"),
                  failure(3, 1, "Untagged [] [Q]")}));
  EXPECT_EQ(rows("editerrors"),
            (Rows{message(1, "(NULL)", "(NULL)"), message(1, "(NULL)", "E"),
                  message(1, "same", "E"), message(2, "no tag", "W"), message(3, "first", "E"),
                  message(3, "second", "E")}));
  // Unknown tags have no fields in the engine.
  EXPECT_TRUE(rows("editfields").empty());
}

}  // namespace
