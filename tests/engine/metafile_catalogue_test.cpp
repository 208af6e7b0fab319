// The catalogue queries of the binding against the reference engine: the
// sample metafile for the ordinary answers, small fixtures where a case
// needs rows of its own, injected faults for the failure paths.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/edit_engine.h"
#include "metafile_builder.h"
#include "personnel_data.h"
#include "support/orven_library.h"
#include "support/sample_metafile.h"
#include "support/temp_dir.h"

using quillark::EditEngine;
using quillark::EditSet;
using quillark::LayoutField;
using testing_support::OrvenLibrary;
using testing_support::TempDir;

namespace {

// Agency, two layouts (one tag with a quote), edit sets that share edit 2
// and edit names whose order depends on letter case.
const char kFixtureRows[] = R"sql(
INSERT INTO EE_MetafileInfo VALUES ('Version', 'fixture');
INSERT INTO EE_Agencies VALUES (1, 'AG', 'Agency'), (2, 'O''K', 'Quoted');
INSERT INTO EE_Layouts VALUES (1, 'L1', 'Layout one', 1, 10),
                              (2, 'O''K', 'Quoted layout', 2, 10);
INSERT INTO EE_Fields VALUES (1, 3, 'Three', 'Field three', 'A', 2),
                             (2, 5, 'Five', NULL, 'N', 3),
                             (3, 5, 'Five', 'Repeated name', 'N', 1);
INSERT INTO EE_LayoutFieldsPivot VALUES (1, 1, 1), (1, 2, 3), (1, 3, 9);
INSERT INTO EE_EditSets VALUES (1, 'S1', 'Set one', 1), (2, 'S2', 'Set two', 1);
INSERT INTO EE_Edits VALUES (1, 'E1', 'beta', '', 'Three = "a"', ''),
                            (2, 'E2', 'Alpha', '', 'Three = "a"', ''),
                            (3, 'E3', 'alpha2', '', 'Three = "a"', '');
INSERT INTO EE_EditSetEditsPivot VALUES (1, 1, 1, 0), (1, 2, 2, 0),
                                        (2, 2, 1, 0), (2, 3, 2, 0);
)sql";

// Each test gets three new metafiles: the sample, the small fixture and one with tables but no
// rows. Tests open them through the function table and not through openMetafile, which closes the
// earlier handle, because some tests need two metafiles open at once.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(probe.loaded());
    ASSERT_EQ(testing_support::buildSampleMetafile(sample), "");
    std::string error;
    // The rows are appended to the schema text, so they run after the tables exist. The empty
    // metafile below gets the schema alone.
    ASSERT_TRUE(orven_samples::buildMetafile(
        orven_samples::metafileSchemaSql() + kFixtureRows, fixture, &error))
        << error;
    ASSERT_TRUE(orven_samples::buildMetafile(
        orven_samples::metafileSchemaSql(), empty, &error))
        << error;
    probe.resetFaults();
  }
  void TearDown() override {
    // The binding does not know these handles, as they were opened behind its back, so they are
    // closed here while the engine member is still alive.
    for (int h : handles) engine.functions.Edit_Exit(h);
    probe.resetFaults();
  }

  int open(const std::string& path) {
    int handle = -1, version = 0;
    char error[1000];
    // An ASSERT returns without a value and cannot stand in a function that returns int, so a
    // failed open is recorded and the test goes on.
    EXPECT_EQ(engine.functions.Edit_Initialize(&handle, path.c_str(), error,
                                               sizeof error, &version),
              0)
        << error;
    handles.push_back(handle);
    return handle;
  }

  OrvenLibrary probe;
  TempDir dir;
  std::string sample = dir.file("sample.meta");
  std::string fixture = dir.file("fixture.meta");
  std::string empty = dir.file("empty.meta");
  EditEngine engine;
  std::vector<int> handles;
};

TEST_F(CatalogueTest, EditSets) {
  // Three elements put in beforehand show that the call replaces the contents: two sets must
  // remain and not five.
  std::vector<EditSet> sets(3);
  EXPECT_EQ(engine.getEditSets(open(sample), &sets), 0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].tag, "PERS_CORE");
  EXPECT_EQ(sets[0].name, "Core personnel edits");
  EXPECT_EQ(sets[0].agency, "HR");
  // The sets are not sorted by tag, or PERS_AUDIT would come first.
  EXPECT_EQ(sets[1].tag, "PERS_AUDIT");

  // A metafile without edit sets is a success and still clears the two left from the call above.
  EXPECT_EQ(engine.getEditSets(open(empty), &sets), 0);
  EXPECT_TRUE(sets.empty());
}

TEST_F(CatalogueTest, LayoutInfo) {
  std::string name = "keep", agency = "keep";
  int sampleHandle = open(sample);
  EXPECT_EQ(engine.getLayoutInfo(sampleHandle, "PERSONNEL", &name, &agency), 0);
  EXPECT_EQ(name, "Personnel record");
  EXPECT_EQ(agency, "HR");

  name = agency = "";
  // An unknown layout is no failure: the call answers 0 and fills in nothing, so a caller must
  // look at the texts to notice it.
  EXPECT_EQ(engine.getLayoutInfo(sampleHandle, "NO SUCH", &name, &agency), 0);
  EXPECT_EQ(name, "");
  EXPECT_EQ(agency, "");

  // The quote reaches the engine doubled inside the literal and matches.
  EXPECT_EQ(engine.getLayoutInfo(open(fixture), "O'K", &name, &agency), 0);
  EXPECT_EQ(name, "Quoted layout");
  EXPECT_EQ(agency, "O'K");
}

TEST_F(CatalogueTest, LayoutInfoColumnThatCannotBeRead) {
  int handle = open(sample);
  std::string name = "keep", agency = "keep";
  // The first column read is the layout name. It fails and leaves the caller's text alone, while
  // the agency, read next, is still filled in; the result of -1 covers the whole call.
  probe.Orven_TestControl(ORVEN_TEST_FAIL_NTH, "Edit_GetCursorDataByName", 1, "no");
  EXPECT_EQ(engine.getLayoutInfo(handle, "PERSONNEL", &name, &agency), -1);
  EXPECT_EQ(name, "keep");
  EXPECT_EQ(agency, "HR");
  // The failure path must still close the cursor and end the transaction, or both would stay open
  // on the handle.
  EXPECT_EQ(probe.callCount("Edit_CloseCursor"), 1);
  EXPECT_EQ(probe.callCount("Ew_CommitTrans"), 1);
}

TEST_F(CatalogueTest, FieldInfo) {
  int handle = open(sample);
  std::vector<LayoutField> fields;
  probe.resetFaults();
  // No field numbers means no fields and success, yet a transaction is still begun and ended as a
  // pair.
  EXPECT_EQ(engine.getFieldInfo(handle, "PERSONNEL", {}, &fields), 0);
  EXPECT_TRUE(fields.empty());
  EXPECT_EQ(probe.callCount("Ew_BeginTrans"), 1);
  EXPECT_EQ(probe.callCount("Ew_CommitTrans"), 1);

  // Number 99 does not exist, which makes the result -1, but the other two are still delivered, in
  // the order asked for and not in record order.
  EXPECT_EQ(engine.getFieldInfo(handle, "PERSONNEL", {11, 99, 2}, &fields), -1);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].fieldName, "Salary Over-ride");
  EXPECT_EQ(fields[0].fieldNumber, 11);
  EXPECT_EQ(fields[0].startPos, 74);
  EXPECT_EQ(fields[0].fieldLength, 1);
  EXPECT_EQ(fields[0].dataType, "A");
  EXPECT_EQ(fields[1].fieldName, "LastName");
  EXPECT_EQ(fields[1].displayName, "Last Name");
  // Positions count from 1: the employee number takes 1 to 6, so the last name starts at 7.
  EXPECT_EQ(fields[1].startPos, 7);
  EXPECT_EQ(fields[1].fieldLength, 20);

  // A field of the metafile that the layout lacks.
  EXPECT_EQ(engine.getFieldInfo(handle, "PERSONNEL", {13}, &fields), -1);
  EXPECT_TRUE(fields.empty());
}

TEST_F(CatalogueTest, RowThatCannotBeReadIsSkippedAndTheRestRead) {
  int handle = open(sample);
  std::vector<EditSet> sets;
  // The first row's second column fails.
  probe.Orven_TestControl(ORVEN_TEST_FAIL_NTH, "Edit_GetCursorDataByName", 2, "no");
  // The first row's tag was read, but a row counts only when it is complete, so it is dropped
  // whole. The next row is still read, and the -1 tells the caller that the list has gaps.
  EXPECT_EQ(engine.getEditSets(handle, &sets), -1);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].tag, "PERS_AUDIT");
  EXPECT_EQ(probe.callCount("Edit_CloseCursor"), 1);
  EXPECT_EQ(probe.callCount("Ew_CommitTrans"), 1);

  // A cursor that cannot be opened has no rows and is no failure.
  probe.resetFaults();
  probe.Orven_TestControl(ORVEN_TEST_FAIL_ALL, "Edit_OpenCursor", 0, "no");
  // The caller cannot tell this from a metafile without edit sets; only the old contents are
  // cleared.
  EXPECT_EQ(engine.getEditSets(handle, &sets), 0);
  EXPECT_TRUE(sets.empty());
}

}  // namespace

namespace {

// An engine that fills every byte of the buffer it is given and leaves no
// terminator.
int ORVEN_CALL fillWithoutTerminator(int, const char*, const char*, char* buffer,
                                     int size) {
  // Writes up to and including the last byte, so the caller must end the text itself. Answering 0
  // makes the read look successful.
  for (int i = 0; i < size; ++i) buffer[i] = 'x';
  return 0;
}

TEST_F(CatalogueTest, TextsThatFillTheirBufferEndInsideIt) {
  const int handle = open(fixture);
  engine.functions.Edit_GetCursorDataByName = fillWithoutTerminator;
  std::vector<EditSet> sets;
  EXPECT_EQ(engine.getEditSets(handle, &sets), 0);
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets[0].tag, std::string(99, 'x'));
}

}  // namespace
