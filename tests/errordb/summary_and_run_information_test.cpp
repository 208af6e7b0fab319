// Edit summaries and run information rows.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "errordb/engine_fixture.h"
#include "errordb/error_store.h"
#include "errordb/run_information.h"

namespace {

using errordb_test::integer;
using errordb_test::personnelRecord;
using errordb_test::Row;
using errordb_test::text;
using Rows = std::vector<Row>;

class EditSummaries : public errordb_test::EngineFixture {
 protected:
  void summarise(const char* editSet) {
    int errors = 0, warnings = 0, skips = 0, errorMessages = 0, warningMessages = 0;
    // Every edit of the set, those without any count too.
    ASSERT_EQ(engine().Edit_GetRunEditsSummary(handle, editSet, "PERSONNEL", 1, &errors,
                                               &warnings, &skips, &errorMessages,
                                               &warningMessages, store.get(),
                                               &quillark::ErrorStore::onEditSummary),
              0);
  }
  Row summaryOf(const std::string& displayName) {
    for (const Row& row : rows("editsummaries"))
      if (row[0].bytes == displayName) return row;
    return Row();
  }
};

TEST_F(EditSummaries, AnEditInTwoSetsIsSummarisedOnceWithTheFirstSetsCounters) {
  load("PERS_CORE");
  load("PERS_AUDIT");
  // PE03 fails twice in the core set, once in the audit set; PE09 (audit
  // only) warns once.
  const std::string sex = personnelRecord({{"Sex", "X"}});
  runRecord(sex, {{"PERS_CORE"}, {"PERS_AUDIT"}});
  runRecord(sex, {{"PERS_CORE"}});
  runRecord(personnelRecord({{"Salary", "0010000"}}), {{"PERS_AUDIT"}});
  summarise("PERS_CORE");
  summarise("PERS_AUDIT");

  // Both sets together hold 18 distinct edits.
  EXPECT_EQ(rows("editsummaries").size(), 18u);
  EXPECT_EQ(store->summarisedEdits().size(), 18u);
  EXPECT_EQ(summaryOf("Sex code [PE03] [DEMOG]"),
            (Row{text("Sex code [PE03] [DEMOG]"), integer(2), integer(0), integer(0), integer(2),
                 integer(0), integer(0), integer(0), integer(0)}));
  EXPECT_EQ(summaryOf("Salary minimum [PE09] [PAY]"),
            (Row{text("Salary minimum [PE09] [PAY]"), integer(0), integer(1), integer(0),
                 integer(0), integer(1), integer(0), integer(0), integer(0)}));
  // An edit that failed nowhere, one that names a field the layout lacks,
  // one that does not compile, one suppressed in the audit set but first
  // reported by the core set.
  EXPECT_EQ(summaryOf("Employee ID [PE01] [ID]"),
            (Row{text("Employee ID [PE01] [ID]"), integer(0), integer(0), integer(0), integer(0),
                 integer(0), integer(0), integer(0), integer(0)}));
  EXPECT_EQ(summaryOf("Termination after hire [PE23] [DATE]")[6], integer(1));
  EXPECT_EQ(summaryOf("Grade for administration [PE24] [ORG]")[8], integer(1));
  EXPECT_EQ(summaryOf("Sales staff state [PE25] [ORG]")[7], integer(0));
  EXPECT_EQ(store->totalErrorMessages(), 2);
  EXPECT_EQ(store->totalWarningMessages(), 1);
}

TEST_F(EditSummaries, RepeatsAreIgnoredAndTotalsStillCountALostRow) {
  quillark::ErrorStore::onEditSummary(store.get(), "A", "It's", "Q", 1, 2, 3, 4, 5, 0, 0, 0);
  quillark::ErrorStore::onEditSummary(store.get(), "A", "Other", "Q", 9, 9, 9, 9, 9, 9, 9, 9);
  quillark::ErrorStore::onEditSummary(nullptr, "B", "n", "q", 1, 1, 1, 1, 1, 1, 1, 1);
  store->close();
  quillark::ErrorStore::onEditSummary(store.get(), "C", "n", "q", 0, 0, 0, 10, 20, 0, 0, 0);
  EXPECT_EQ(errordb_test::tableRows(database, "editsummaries"),
            (Rows{Row{text("It's [A] [Q]"), integer(1), integer(2), integer(3), integer(4),
                      integer(5), integer(0), integer(0), integer(0)}}));
  EXPECT_EQ(store->totalErrorMessages(), 14);
  EXPECT_EQ(store->totalWarningMessages(), 25);
  EXPECT_EQ(store->summarisedEdits(), (std::set<std::string>{"A", "C"}));
}

// --- Run information.

quillark::RunInformation sampleInformation() {
  quillark::RunInformation info;
  info.startText = "03/04/2026 09:05:01";
  info.endText = "03/04/2026 10:07:06";
  info.elapsedText = "01h:02m:05s";
  info.configuration = "Nightly 'full' run";
  info.libraryVersion = "1.0.1.45";
  info.engineVersion = "5.0.2";
  info.dataFileName = "C:\\data\\people.txt";
  info.recordsInFile = 100;
  info.firstRecord = 0;
  info.lastRecord = 9;
  info.metafileName = "personnel.meta";
  info.metafileVersion = "1.0";
  info.layoutTag = "PERSONNEL";
  info.layoutName = "Personnel record";
  info.layoutAgency = "HR";
  // The tags are in another order than the sets below and include one without a set. The rows must
  // follow this list, not the order of editSets.
  info.editSetTags = {"PERS_AUDIT", "NOPE", "PERS_CORE"};
  // Two sets share the tag PERS_AUDIT; the first one found supplies the name and agency.
  info.editSets = {{"PERS_CORE", "Core personnel edits", "HR"},
                   {"PERS_AUDIT", "Full personnel audit", "HR"},
                   {"PERS_AUDIT", "A second set of that tag", "XX"}};
  info.sortedIdentifiers = {quillark::LayoutField("LastName", 2, 7, 20, "Last Name", "A"),
                            quillark::LayoutField("FirstName", 3, 27, 15, "", "A"),
                            quillark::LayoutField("EmployeeId", 1, 1, 6, "", "N")};
  // These three bits lead to two "Edit Option" rows in the expected list.
  info.runFlags = 0x01 | 0x80 | 0x40;
  info.processed = 10;
  info.errorRecords = 4;
  info.totalErrorMessages = 7;
  info.totalWarningMessages = 3;
  info.detailedErrorLimit = 50;
  return info;
}

class RunInformationRows : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("errors.db");
    ASSERT_TRUE(errors.create(path)) << errors.databaseError();
  }
  Rows store(const quillark::RunInformation& info) {
    errordb_test::exec(errors.connection().handle(), "DELETE FROM editrun;");
    errors.storeRunInformation(info);
    return errordb_test::tableRows(errors.connection().handle(), "editrun");
  }
  std::string valueOf(const quillark::RunInformation& info, const std::string& key) {
    for (const Row& row : store(info))
      if (row[0].bytes == key) return row[1].bytes;
    return "<no row>";
  }

  testing_support::TempDir dir;
  std::string path;
  quillark::ErrorStore errors;
};

// Both columns are text, so numbers such as the record counts are expected as their decimal
// digits.
Row item(const std::string& key, const std::string& value) { return Row{text(key), text(value)}; }

TEST_F(RunInformationRows, EveryRowInItsOrder) {
  EXPECT_EQ(store(sampleInformation()),
            (Rows{item("Start of run", "03/04/2026 09:05:01"),
                  item("End of run", "03/04/2026 10:07:06"),
                  item("Elapsed time", "01h:02m:05s"),
                  item("Configuration", "Nightly 'full' run"),
                  item("Quillark Version", "1.0.1.45"),
                  item("Edit Engine Version", "5.0.2"),
                  item("Metafile version: ", "1.0"),
                  item("Data File", "C:\\data\\people.txt"),
                  item("Records in File", "100"),
                  item("Range processed", "1 - 10"),
                  item("Metafile", "personnel.meta"),
                  item("Record Layout", "Personnel record [PERSONNEL] [HR]"),
                  item("EditSet #1", "Full personnel audit [PERS_AUDIT] [HR]"),
                  item("EditSet #2", ""),
                  item("EditSet #3", "Core personnel edits [PERS_CORE] [HR]"),
                  item("Edit Option", "Skip Edits with empty fields"),
                  item("Edit Option", "Suppress warnings"),
                  item("Sorted by", "LastName [2]"),
                  item("", "FirstName [3]"),
                  item("", "EmployeeId [1]"),
                  item("Processed Records", "10"),
                  item("Total Error Records", "4"),
                  item("Total Messages", "10"),
                  item("Total Error Messages", "7"),
                  item("Total Warning Messages", "3"),
                  item("Detailed error limit", "50")}));
  EXPECT_FALSE(errors.failed()) << errors.failure();
}

// With no edit sets, options or sort fields, those rows vanish, while the fixed rows stay even
// when they have nothing to show: twelve before the lists and six totals after them.
TEST_F(RunInformationRows, TheSmallestRunHasEighteenRows) {
  quillark::RunInformation info;
  const Rows rows = store(info);
  ASSERT_EQ(rows.size(), 18u);
  EXPECT_EQ(rows[9], item("Range processed", "0 - 0"));
  EXPECT_EQ(rows[11], item("Record Layout", " [] []"));
  EXPECT_EQ(rows[12], item("Processed Records", "0"));
  EXPECT_EQ(rows[14], item("Total Messages", "0"));
  EXPECT_EQ(rows[17], item("Detailed error limit", ""));
}

// One information object is changed step by step, so each part sets the members its expected text
// depends on.
TEST_F(RunInformationRows, OptionsRangeAndLimit) {
  quillark::RunInformation info = sampleInformation();
  struct Flags {
    int runFlags;
    std::vector<std::string> options;
  } flags[] = {
      {0, {}},
      {0x02, {"Skip Multi-field Edits with failed single-field edits"}},
      {0xFF, {"Skip Edits with empty fields", "Skip Multi-field Edits with failed single-field edits",
              "Suppress warnings"}},
      {-1, {"Skip Edits with empty fields", "Skip Multi-field Edits with failed single-field edits",
            "Suppress warnings"}},
  };
  for (const Flags& f : flags) {
    info.runFlags = f.runFlags;
    std::vector<std::string> options;
    for (const Row& row : store(info))
      if (row[0].bytes == "Edit Option") options.push_back(row[1].bytes);
    EXPECT_EQ(options, f.options) << f.runFlags;
  }

  // First and last count from zero and are shown from one, limited to the number of records: 100
  // and 150 of 100 records both become 100. A first of -1 shows as 0, and a last before the first
  // is not reordered, so 3 and 2 give "4 - 3". The INT_MAX case needs the limit applied without
  // overflowing on the added one.
  struct Range {
    int records, first, last;
    const char* text;
  } ranges[] = {
      {100, 0, 9, "1 - 10"},     {100, 100, 150, "100 - 100"}, {100, 99, 99, "100 - 100"},
      {0, 0, 0, "0 - 0"},        {0, 5, 7, "0 - 0"},           {1, 0, 0, "1 - 1"},
      {100, -1, 9, "0 - 10"},    {10, 3, 2, "4 - 3"},
      {INT_MAX, INT_MAX, INT_MAX, "2147483647 - 2147483647"},
  };
  for (const Range& r : ranges) {
    info.recordsInFile = r.records;
    info.firstRecord = r.first;
    info.lastRecord = r.last;
    EXPECT_EQ(valueOf(info, "Range processed"), r.text) << r.records << " " << r.first << " " << r.last;
  }

  // A limit of zero or less is stored as an empty value, and the row itself remains.
  const struct {
    int limit;
    const char* text;
  } limits[] = {{1, "1"}, {0, ""}, {-5, ""}, {INT_MAX, "2147483647"}};
  for (const auto& l : limits) {
    info.detailedErrorLimit = l.limit;
    EXPECT_EQ(valueOf(info, "Detailed error limit"), l.text) << l.limit;
  }

  // The sum is one more than an int can hold, so it has to be formed in a wider type.
  info.totalErrorMessages = INT_MAX;
  info.totalWarningMessages = 1;
  EXPECT_EQ(valueOf(info, "Total Messages"), "2147483648");
  // Negative totals are written as they are, without being raised to zero.
  info.totalErrorMessages = -3;
  info.totalWarningMessages = 0;
  EXPECT_EQ(valueOf(info, "Total Error Messages"), "-3");
}

// The day part appears only from 86400 seconds on: 90061 is one day plus 3661 seconds, which
// leaves 01h:01m:01s, while 86399 stays at 23h:59m:59s. For -3725, division towards zero gives -1
// hour, -2 minutes and -5 seconds.
TEST(ElapsedTime, DaysHoursMinutesSeconds) {
  const struct {
    long long seconds;
    const char* text;
  } cases[] = {
      {3725, "01h:02m:05s"},    {90061, "1d, 01h:01m:01s"}, {0, "00h:00m:00s"},
      {86400, "1d, 00h:00m:00s"}, {86399, "23h:59m:59s"},  {59, "00h:00m:59s"},
      {3600 * 100, "4d, 04h:00m:00s"}, {86400LL * 1000 + 1, "1000d, 00h:00m:01s"},
      // The clock going back: each part keeps its sign, no day part.
      {-3725, "-01h:-02m:-05s"},
  };
  // Any start would do, since only the difference between the two times is formatted.
  const std::time_t start = 1700000000;
  for (const auto& c : cases) {
    char buffer[100];
    // The filler makes a missing terminator or a partly written text show up in the comparison.
    std::memset(buffer, '#', sizeof buffer);
    quillark::formatElapsedTime(start, start + static_cast<std::time_t>(c.seconds), buffer,
                                sizeof buffer);
    EXPECT_STREQ(buffer, c.text) << c.seconds;
  }
}

TEST(ElapsedTime, TheTextStaysWithinTheBuffer) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // A size of 6 leaves room for five characters and the terminator, so "1d, 01h:01m:01s" is cut to
  // "1d, 0". The byte at index 6 is the first one beyond that size and must keep its filler.
  quillark::formatElapsedTime(0, 90061, buffer, 6);
  EXPECT_STREQ(buffer, "1d, 0");
  EXPECT_EQ(buffer[6], '#');
  // A size of 1 has room for the terminator only.
  quillark::formatElapsedTime(0, 3725, buffer, 1);
  EXPECT_STREQ(buffer, "");
  quillark::formatElapsedTime(0, 3725, buffer, 0);  // nothing written
  // A null buffer is accepted whatever size is given with it.
  quillark::formatElapsedTime(0, 3725, nullptr, 100);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
