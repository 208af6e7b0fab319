// quillark check: the findings on the sample metafile, on a table of broken
// edits (severity, place, excerpt, notes) and of broken structures; the data
// file's line lengths; the exit codes; the engine's reason for a refused
// metafile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands/check_command.h"
#include "cli/commands/exit_codes.h"
#include "cli/commands/diagnostics.h"
#include "cli/commands/metafile_check.h"
#include "metafile_builder.h"
#include "support/temp_dir.h"

using quillark_cli::CheckRequest;
using quillark_cli::Finding;
using testing_support::TempDir;

namespace {

// A layout L with fields A (1-3) and B (4-5), a second layout L2 of another
// agency, and the set S holding the edits of `edits` (rows of EE_Edits from
// PKey 1, listed in S in that order) with the messages of `messages`.
std::string metafileSql(const std::string& edits, const std::string& messages,
                        const std::string& extra = "") {
  // The statements of `extra` come last, so they can change or drop what the earlier ones stored.
  // The text ends with a semicolon, so callers may also append statements to the result. Empty
  // `messages` leave out their INSERT, since VALUES without a row is not valid SQL. Each edit's
  // Seq in the set equals its PKey.
  return orven_samples::metafileSchemaSql() +
         "INSERT INTO EE_Agencies VALUES (1, 'AG', 'Agency'), (2, 'OT', 'Other');"
         "INSERT INTO EE_Layouts VALUES (1, 'L', 'Layout', 1, 5), (2, 'L2', 'Other', 2, 5);"
         "INSERT INTO EE_Fields VALUES (1, 1, 'A', 'Field A', 'A', 3), (2, 2, 'B', NULL, 'N', 2);"
         "INSERT INTO EE_LayoutFieldsPivot VALUES (1, 1, 1), (1, 2, 4), (2, 1, 1);"
         "INSERT INTO EE_EditSets VALUES (1, 'S', 'Set', 1);"
         "INSERT INTO EE_Edits VALUES " + edits + ";" +
         (messages.empty() ? "" : "INSERT INTO EE_EditMessages VALUES " + messages + ";") +
         "INSERT INTO EE_EditSetEditsPivot SELECT 1, PKey, PKey, 0 FROM EE_Edits;" + extra;
}

// Each test builds a metafile from SQL in its own temporary folder and compares the findings as
// printed text, so the wording, order, excerpt and caret position are all part of what is checked.
class CheckTest : public ::testing::Test {
 protected:
  // The checks parse logic through the engine, so a test stops here when the engine cannot be
  // used, instead of failing later with confusing findings.
  void SetUp() override { ASSERT_TRUE(engine_.complete()) << "engine not found"; }

  // The findings of checking `sql` built into a metafile, each as check
  // prints it without the file's name; "refused (CODE): " and the reason when
  // the check could not be made.
  std::vector<std::string> check(const std::string& sql, CheckRequest request = {}) {
    std::string error;
    const std::string path = dir_.file("check.meta");
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. A failed build is reported and the check still goes on.
    EXPECT_TRUE(orven_samples::buildMetafile(sql, path, &error)) << error;
    // The request came by value, so filling in the path does not change the caller's copy and a
    // test can use one request for several metafiles.
    request.metafilePath = path;
    std::vector<Finding> findings;
    int code = 0;
    // A false result means the check could not be made, for instance for an unknown set. Findings,
    // even errors, still count as a check that was made, and come back as true.
    if (!quillark_cli::checkMetafile(engine_, request, &findings, &error, &code))
      return {"refused (" + std::to_string(code) + "): " + error};
    std::vector<std::string> texts;
    for (const Finding& f : findings) texts.push_back(quillark_cli::findingText("", f));
    return texts;
  }

  TempDir dir_;
  quillark_host::EngineLibrary engine_;
};

// Findings come set by set, so PE23, which both sets hold, is reported twice. Its column 7 is
// where the field begins after the six characters of "BLANK(". For PE24 the logic is 40 characters
// long, and column 41 is the place just past its end, where the closing bracket was expected.
TEST_F(CheckTest, SampleMetafileHasOneErrorTwoWarningsAndTwoNotes) {
  const std::vector<std::string> expected = {
      "PERS_CORE/PE23: warning: at column 7: field 'TerminationDate' is not in layout "
      "PERSONNEL: the edit is skipped there [EE_Edits PKey 16]\n"
      "    BLANK(TerminationDate) OR VAL(TerminationDate) > VAL(HireDate)\n"
      "          ^\n"
      "  note: EE_Fields PKey 13 defines TerminationDate, and no layout holds it\n",
      "PERS_AUDIT/PE06: note: the edit has no messages: a failure reports \"Department code "
      "failed\" [EE_EditMessages EditPKey 6]\n",
      "PERS_AUDIT/PE23: warning: at column 7: field 'TerminationDate' is not in layout "
      "PERSONNEL: the edit is skipped there [EE_Edits PKey 16]\n"
      "    BLANK(TerminationDate) OR VAL(TerminationDate) > VAL(HireDate)\n"
      "          ^\n"
      "  note: EE_Fields PKey 13 defines TerminationDate, and no layout holds it\n",
      "PERS_AUDIT/PE24: error: at column 41: expected ')' [EE_Edits PKey 17]\n"
      "    (Department <> \"ADM\" OR VAL(Grade) <= 12\n"
      "                                            ^\n"
      "  note: at column 1: this '(' was opened here\n",
      "PERS_AUDIT/PE25: note: suppressed: listed in the set, never run "
      "[EE_EditSetEditsPivot EditSetPKey 2, Seq 18]\n",
  };
  EXPECT_EQ(expected, check(orven_samples::embeddedSampleSql("personnel")));

  // The everyday set has no error: it passes with its warning.
  CheckRequest onlyCore;
  // Naming one set leaves out the other set's findings, so only the first expected entry remains.
  onlyCore.editSetTags = {"PERS_CORE"};
  onlyCore.layoutTag = "PERSONNEL";
  EXPECT_EQ(std::vector<std::string>{expected[0]},
            check(orven_samples::embeddedSampleSql("personnel"), onlyCore));
}

// One edit X1 in set S of a layout with A (columns 1-3) and B (4-5).
std::string oneEdit(const std::string& logic, const std::string& messages = "(1, 1, 1, 'E', 'm')") {
  std::string quoted;
  // Doubles each quote for the SQL literal around the logic: A = 'x' is written as A = ''x'' and
  // stored as A = 'x' again.
  for (char c : logic) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return metafileSql("(1, 'X1', 'Edit one', 'Q', '" + quoted + "', NULL)", messages);
}

// Positions count from 1, and one just past the last character stands for the end of the logic: "A
// = (" has five characters, so its error is at column 6. The excerpt is indented by four, which
// puts the caret for column 6 after nine blanks. For logic of several lines only the line
// concerned is shown.
TEST_F(CheckTest, EachBrokenEditWithSeverityPlaceExcerptAndNotes) {
  const struct {
    std::string logic;
    // Compared whole and in order, so an empty list demands that the logic gives no finding, and
    // an extra finding fails the case as a lacking one does.
    std::vector<std::string> findings;
  } cases[] = {
      {"A = 'x' OR VAL(B) > 1", {}},
      {"A = (",
       {"S/X1: error: at column 6: expected a value, found end of logic [EE_Edits PKey 1]\n"
        "    A = (\n"
        "         ^\n"}},
      // Every error the parser can recover from, not only the first.
      {"A = = 1 AND B = = 2",
       {"S/X1: error: at column 5: expected a value, found '=' [EE_Edits PKey 1]\n"
        "    A = = 1 AND B = = 2\n"
        "        ^\n",
        "S/X1: error: at column 17: expected a value, found '=' [EE_Edits PKey 1]\n"
        "    A = = 1 AND B = = 2\n"
        "                    ^\n"}},
      {"(A = 'x' OR B = '1'",
       {"S/X1: error: at column 20: expected ')' [EE_Edits PKey 1]\n"
        "    (A = 'x' OR B = '1'\n"
        "                       ^\n"
        "  note: at column 1: this '(' was opened here\n"}},
      {"Sexx = 'M'",
       {"S/X1: error: at column 1: unknown field 'Sexx' [EE_Edits PKey 1]\n"
        "    Sexx = 'M'\n"
        "    ^\n"}},

      {"VALL(B) > 1",
       {"S/X1: error: at column 1: unknown function 'VALL' [EE_Edits PKey 1]\n"
        "    VALL(B) > 1\n"
        "    ^\n"
        "  note: did you mean 'VAL'?\n"
        "  note: the functions are BLANK, LEN, TRIM, SUBSTR, ISNUM, VAL, ISDATE, BETWEEN, UPPER\n"}},
      {"SUBSTR(A, 1) = 'x'",
       {"S/X1: error: at column 1: SUBSTR takes 3 arguments, found 2 [EE_Edits PKey 1]\n"
        "    SUBSTR(A, 1) = 'x'\n"
        "    ^\n"}},
      {"A = 'x",
       {"S/X1: error: at column 5: text has no closing quote [EE_Edits PKey 1]\n"
        "    A = 'x\n"
        "        ^\n"}},
      // A position on a later line of the logic names the line.
      {"A = 'x' OR\n  B = = 1",
       {"S/X1: error: at line 2, column 7: expected a value, found '=' [EE_Edits PKey 1]\n"
        "      B = = 1\n"
        "          ^\n"}},
      // A text in the logic that looks like the trace's own lines.
      {"A = '\nError at column 1: no' AND",
       {"S/X1: error: at line 2, column 27: expected a value, found end of logic "
        "[EE_Edits PKey 1]\n"
        "    Error at column 1: no' AND\n"
        "                              ^\n"}},
      // A line end inside a diagnostic's text stays on its line.
      {"A = 'x' 'a\nb'",
       {"S/X1: error: at line 1, column 9: unexpected text 'a\\nb' [EE_Edits PKey 1]\n"
        "    A = 'x' 'a\n"
        "            ^\n"}},
      {"A = 'x' AND A = 'y'",
       {"S/X1: warning: at column 1: the logic is always false: the edit fails on every "
        "record [EE_Edits PKey 1]\n"
        "    A = 'x' AND A = 'y'\n"
        "    ^\n"}},
      {"UPPER(A) IN ('m', 'f')",
       {"S/X1: warning: at column 1: the logic is always false: the edit fails on every "
        "record unless the edit option caseInsensitiveText is set [EE_Edits PKey 1]\n"
        "    UPPER(A) IN ('m', 'f')\n"
        "    ^\n"
        "  note: UPPER gives no small letters, so 'm' never matches it\n"}},
      {"B = 'ABC' OR A = 'x'",
       {"S/X1: warning: at column 1: this condition is always false [EE_Edits PKey 1]\n"
        "    B = 'ABC' OR A = 'x'\n"
        "    ^\n"
        "  note: 'ABC' is longer than field B (2 characters)\n"}},
  };
  // The logic is added to the failure text because the cases share one loop and the line number
  // would not tell them apart.
  for (const auto& c : cases) EXPECT_EQ(c.findings, check(oneEdit(c.logic))) << c.logic;
  // "Did you mean" draws on the layout's fields.
  EXPECT_EQ(std::vector<std::string>{"S/X1: error: at column 1: unknown field 'Sexx' "
                                     "[EE_Edits PKey 1]\n"
                                     "    Sexx = 'M'\n"
                                     "    ^\n"
                                     "  note: did you mean 'Sex'?\n"},
            check(oneEdit("Sexx = 'M'") + "UPDATE EE_Fields SET FieldName = 'Sex' WHERE PKey = 1;"));
}

// The type must be exactly E, W or M: a small 'w' is an error, and NULL is reported as ''.
// Findings about messages come before those about the same edit's logic, and a bad type does not
// keep the logic from being parsed.
TEST_F(CheckTest, MessagesOfAnEdit) {
  // Without a message the text of a failure is made from the edit's description, here "Edit one",
  // followed by "failed". This is a note and not an error, since the edit still runs.
  EXPECT_EQ(std::vector<std::string>{"S/X1: note: the edit has no messages: a failure reports "
                                     "\"Edit one failed\" [EE_EditMessages EditPKey 1]\n"},
            check(oneEdit("A = 'x'", "")));
  // The extra parentheses keep the macro from splitting its argument at the comma between the two
  // list elements; braces do not protect commas. The first message, of type E, is valid and gives
  // no finding, while the other two each give their own.
  EXPECT_EQ((std::vector<std::string>{
                "S/X1: error: message type 'X' is not E, W or M: Sex must be M or F "
                "[EE_EditMessages PKey 2]\n"
                "  note: the engine refuses the whole set for it\n",
                "S/X1: error: message type '' is not E, W or M: none [EE_EditMessages PKey 3]\n"
                "  note: the engine refuses the whole set for it\n"}),
            check(oneEdit("A = 'x'", "(1, 1, 1, 'E', 'fine'), (2, 1, 2, 'X', 'Sex must be M or "
                                     "F'), (3, 1, 3, NULL, 'none')")));
  // A refused set still shows what else is wrong with its edits.
  EXPECT_EQ((std::vector<std::string>{
                "S/X1: error: message type 'w' is not E, W or M: lower case "
                "[EE_EditMessages PKey 1]\n"
                "  note: the engine refuses the whole set for it\n",
                "S/X1: error: at column 6: expected a value, found end of logic "
                "[EE_Edits PKey 1]\n"
                "    A = (\n"
                "         ^\n"}),
            check(oneEdit("A = (", "(1, 1, 1, 'w', 'lower case')")));
}

// Starts from a metafile without findings and breaks one thing in each case. The first case
// changes nothing and proves the base is clean, so what the others report comes from their `extra`
// statements.
TEST_F(CheckTest, StructureOfSetsAndLayouts) {
  // The logic uses double quotes for its texts, so nothing in it needs doubling inside the single
  // quotes of the SQL.
  const std::string edits =
      "(1, 'X1', 'One', 'Q', 'A = \"x\"', NULL), (2, 'X2', 'Two', 'Q', 'B = \"1\"', NULL)";
  // Both edits get a message, because an edit without one would add a note of its own to each
  // case.
  const std::string messages = "(1, 1, 1, 'E', 'm'), (2, 2, 1, 'E', 'm')";
  const struct {
    // Runs after the base is stored, where Seq 1 and 2 are taken. Edits are compared by tag, so
    // PKey 3 with the tag X1 is a repeat as much as PKey 1 listed twice, and the later Seq is the
    // one reported. That repeated edit and the second set S bring just one finding each, though
    // one has no message and the other no edit.
    std::string extra;
    // The column numbers follow from start and length: field B is 2 long, so moved to column 2 it
    // covers 2-3 and overlaps A in 1-3. At its usual start it covers 4-5, which runs past a record
    // length of 4.
    std::vector<std::string> findings;
  } cases[] = {
      {"", {}},
      {"INSERT INTO EE_EditSetEditsPivot VALUES (1, 1, 7, 0);",
       {"S/X1: error: the set holds edit X1 twice (also at Seq 1) "
        "[EE_EditSetEditsPivot EditSetPKey 1, Seq 7]\n"
        "  note: failures of the two cannot be told apart\n"}},
      {"INSERT INTO EE_Edits VALUES (3, 'X1', 'Again', 'Q', 'A = \"y\"', NULL);"
       "INSERT INTO EE_EditSetEditsPivot VALUES (1, 3, 8, 0);",
       {"S/X1: error: the set holds edit X1 twice (also at Seq 1) "
        "[EE_EditSetEditsPivot EditSetPKey 1, Seq 8]\n"
        "  note: failures of the two cannot be told apart\n"}},
      {"INSERT INTO EE_EditSetEditsPivot VALUES (1, 99, 5, 0);",
       {"S: error: the set lists edit PKey 99, which EE_Edits lacks "
        "[EE_EditSetEditsPivot EditSetPKey 1, Seq 5]\n"}},
      {"INSERT INTO EE_EditSets VALUES (2, 'EMPTY', 'Nothing', 1);",
       {"EMPTY: warning: the set holds no edit [EE_EditSets PKey 2]\n"}},
      {"INSERT INTO EE_EditSets VALUES (2, 'S', 'Shadow', 1);",
       {"S: warning: EE_EditSets PKey 2 has the tag of PKey 1: the engine finds only the "
        "first [EE_EditSets PKey 2]\n"}},
      // B moved to column 2, inside A.
      {"UPDATE EE_LayoutFieldsPivot SET StartPos = 2 WHERE LayoutPKey = 1 AND FieldPKey = 2;",
       {"layout L: warning: field B (columns 2-3) overlaps field A (columns 1-3) "
        "[EE_LayoutFieldsPivot LayoutPKey 1, FieldPKey 2]\n"
        "  note: fields share columns on purpose only as a part of a whole does (the year of "
        "a date)\n"}},
      {"UPDATE EE_Layouts SET RecordLength = 4 WHERE PKey = 1;",
       {"layout L: error: field B (columns 4-5) runs past the record length 4 of the layout "
        "[EE_LayoutFieldsPivot LayoutPKey 1, FieldPKey 2]\n"}},
      {"UPDATE EE_Fields SET DataType = 'XYZ' WHERE PKey = 1;",
       {"layout L: warning: field A has the data type 'XYZ', which is none of A, N and D1 "
        "[EE_Fields PKey 1]\n"
        "  note: callers read a data type into 3 bytes, so it reaches them cut\n"}},
      {"UPDATE EE_Fields SET DataType = 'D1' WHERE PKey = 1;",
       {"layout L: warning: field A is a date (D1) of 3 characters: ISDATE needs the eight of "
        "yyyymmdd [EE_Fields PKey 1]\n"}},
      {"INSERT INTO EE_LayoutFieldsPivot VALUES (1, 9, 1);",
       {"layout L: error: the layout holds field PKey 9, which EE_Fields lacks "
        "[EE_LayoutFieldsPivot LayoutPKey 1, FieldPKey 9]\n"}},
  };
  // An expected layout finding appears once, with the layout as its subject, however many edits
  // the set holds.
  for (const auto& c : cases) EXPECT_EQ(c.findings, check(metafileSql(edits, messages, c.extra)))
      << c.extra;
}

TEST_F(CheckTest, SetsAndLayoutsNamedAndSeveralLayouts) {
  // The edit uses B, which layout L holds and L2 does not, so the findings show which layouts the
  // set was checked against.
  const std::string sql = metafileSql("(1, 'X1', 'Uses B', 'Q', 'VAL(B) > 1', NULL)",
                                      "(1, 1, 1, 'E', 'm')");
  // Names that do not exist are errors of the command, not findings.
  CheckRequest missingSet;
  // One unknown name refuses the whole check: S exists, yet nothing is reported for it.
  missingSet.editSetTags = {"NOPE", "S"};
  EXPECT_EQ(std::vector<std::string>{"refused (5): Unknown edit set NOPE"}, check(sql, missingSet));
  CheckRequest missingLayout;
  missingLayout.layoutTag = "NOPE";
  // An unknown layout is refused with the same code as an unknown set, and the message tells which
  // of the two it was.
  EXPECT_EQ(std::vector<std::string>{"refused (5): Unknown layout NOPE"},
            check(sql, missingLayout));

  // L2 lacks B, which L has; a layout named is used whatever its agency.
  CheckRequest other;
  // L2 belongs to agency 2 and set S to agency 1. Without a named layout the set would be checked
  // against L, where B exists, and give no finding.
  other.layoutTag = "L2";
  // The note names the layout that does hold the field, which tells a wrong choice of layout from
  // a field that no layout holds.
  EXPECT_EQ(std::vector<std::string>{
                "S/X1: warning: at column 5: field 'B' is not in layout L2: the edit is "
                "skipped there [EE_Edits PKey 1]\n"
                "    VAL(B) > 1\n"
                "        ^\n"
                "  note: EE_Fields PKey 2 defines B, which layout L holds\n"},
            check(sql, other));

  // A set whose agency has no layout is checked against every layout.
  EXPECT_EQ(std::vector<std::string>{
                "S/X1: warning: at column 5: field 'B' is not in layout L2: the edit is "
                "skipped there (layout L2) [EE_Edits PKey 1]\n"
                "    VAL(B) > 1\n"
                "        ^\n"
                "  note: EE_Fields PKey 2 defines B, which layout L holds\n"},
            check(sql + "UPDATE EE_EditSets SET AgencyPKey = 9;"));

  // A data file has one record length to be measured against, so it needs a single layout. Agency
  // 9 has none, which leaves both layouts in play, and the request is refused as a mistake in the
  // command, with 64 and not 5.
  CheckRequest data;
  // This file is never written: the refusal rests on the number of layouts and not on the file.
  data.dataPath = dir_.file("any.dat");
  EXPECT_EQ(std::vector<std::string>{"refused (64): --data needs --layout TAG: the sets are "
                                     "checked against 2 layouts"},
            check(sql + "UPDATE EE_EditSets SET AgencyPKey = 9;", data));

  // A table that is not there makes the metafile unfit for checking, so this is a refusal that
  // names the table and not a finding.
  EXPECT_EQ(std::vector<std::string>{"refused (5): Metafile " + dir_.file("check.meta") +
                                     " lacks table EE_Agencies"},
            check(sql + "DROP TABLE EE_Agencies;"));
}

// Lines are measured without their line end, which is a line feed with at most one carriage return
// before it. In the third case "abcde" followed by two carriage returns therefore counts 6, and
// the empty line counts 0. A last line without a line end still counts, while nothing is counted
// after a final line feed.
TEST_F(CheckTest, DataLinesThatAreNotARecordsLength) {
  // The set's agency has the single layout L, so the data file can be checked against its record
  // length of 5 without naming a layout.
  const std::string sql = oneEdit("A = 'x'");
  const struct {
    std::string data;
    std::vector<std::string> findings;
  } cases[] = {
      {"abcde\nabcde\r\nabcde", {}},
      {"", {"data " + dir_.file("d.dat") + ": warning: the data file holds no record\n"}},
      {"abcd\nabcde\nabcdef\r\nabcde\r\r\n\n",
       {"data " + dir_.file("d.dat") + ": warning: 4 of 5 lines are not 5 characters long, "
        "the record length of layout L: lines 1 (4), 3 (6), 4 (6), 5 (0)\n"
        "  note: a short line reads as blanks where it ends\n"}},
      {"a\na\na\na\na\na\na\nabcde",
       {"data " + dir_.file("d.dat") + ": warning: 7 of 8 lines are not 5 characters long, "
        "the record length of layout L: lines 1 (1), 2 (1), 3 (1), 4 (1), 5 (1), ...\n"
        "  note: a short line reads as blanks where it ends\n"}},
  };
  for (const auto& c : cases) {
    // The same file is overwritten for each case, and a failed write stops the test so that no
    // case is judged on the data of the one before.
    ASSERT_TRUE(testing_support::writeFile(dir_.file("d.dat"), c.data));
    CheckRequest request;
    request.dataPath = dir_.file("d.dat");
    EXPECT_EQ(c.findings, check(sql, request)) << c.data;
  }
  CheckRequest missing;
  missing.dataPath = dir_.file("none.dat");
  const std::vector<std::string> refused = check(sql, missing);
  // Must stop the test when it fails, because the next check reads the first element.
  ASSERT_EQ(1u, refused.size());
  // Only the beginning is compared, which leaves open what the message says after the path.
  EXPECT_EQ(0u, refused[0].find("refused (5): cannot open the data file " + missing.dataPath))
      << refused[0];
}

// Errors give kRecordsFailed whether strict or not, warnings give it only when strict, and notes
// leave the result at kPassed even then. A metafile that cannot be checked gives kFailed, which
// keeps a bad edit apart from a check that did not take place.
TEST_F(CheckTest, ExitCodeSaysWhetherThereAreErrors) {
  std::string error;
  const std::string path = dir_.file("exit.meta");
  const struct {
    std::string sql;
    bool strict;
    int code;
  } cases[] = {
      {oneEdit("A = 'x'"), false, quillark_cli::kPassed},
      {oneEdit("A = 'x'", ""), true, quillark_cli::kPassed},  // a note only
      {oneEdit("A = 'x' AND A = 'y'"), false, quillark_cli::kPassed},
      {oneEdit("A = 'x' AND A = 'y'"), true, quillark_cli::kRecordsFailed},
      {oneEdit("A = ("), false, quillark_cli::kRecordsFailed},
      {metafileSql("(1, 'X1', 'Fine', 'Q', 'A = \"x\"', NULL)", "", "DROP TABLE EE_Edits;"), false,
       quillark_cli::kFailed},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(orven_samples::buildMetafile(c.sql, path, &error)) << error;
    CheckRequest request;
    request.metafilePath = path;
    request.strict = c.strict;
    EXPECT_EQ(c.code, quillark_cli::checkCommand(request)) << c.sql;
  }
  // A metafile that does not exist ends like one that lacks a table: the check was not made, so
  // the code is kFailed.
  CheckRequest missing;
  missing.metafilePath = dir_.file("none.meta");
  EXPECT_EQ(quillark_cli::kFailed, quillark_cli::checkCommand(missing));
}

// Asks for the findings of a single edit in one set and layout, in the same wording as the full
// check and without the file's name, so a caller can show them beside its own messages.
TEST_F(CheckTest, OneEditsFindingsForTheRun) {
  const std::string path = dir_.file("run.meta");
  std::string error;
  ASSERT_TRUE(orven_samples::buildMetafile(orven_samples::embeddedSampleSql("personnel"), path,
                                           &error))
      << error;
  EXPECT_EQ((std::vector<std::string>{"PERS_AUDIT/PE24: error: at column 41: expected ')' "
                                      "[EE_Edits PKey 17]\n"
                                      "    (Department <> \"ADM\" OR VAL(Grade) <= 12\n"
                                      "                                            ^\n"
                                      "  note: at column 1: this '(' was opened here\n"}),
            quillark_cli::editFindingTexts(engine_, path, "PERS_AUDIT", "PERSONNEL", "PE24"));
  // An edit without findings gives an empty list.
  EXPECT_EQ(std::vector<std::string>{},
            quillark_cli::editFindingTexts(engine_, path, "PERS_AUDIT", "PERSONNEL", "PE01"));
  // An unknown set gives an empty list too, not a refusal text, so the caller cannot tell it from
  // an edit with nothing to report.
  EXPECT_EQ(std::vector<std::string>{},
            quillark_cli::editFindingTexts(engine_, path, "NOPE", "PERSONNEL", "PE24"));
}

TEST(LogicExcerptTest, ALongLineIsCutAroundTheColumn) {
  // The logic is 401 characters long with the mark at column 201, so there is more than enough
  // text to cut on both sides of it.
  const std::string logic = std::string(200, 'x') + "#" + std::string(200, 'y');
  const std::string excerpt = quillark_cli::logicExcerpt(logic, 1, 201);
  EXPECT_EQ("    ..." + std::string(36, 'x') + "#" + std::string(35, 'y') + "...\n" + "    " +
                std::string(39, ' ') + "^\n",
            excerpt);
  // Near either end only one side is cut.
  EXPECT_EQ("    " + std::string(72, 'x') + "...\n    " + std::string(2, ' ') + "^\n",
            quillark_cli::logicExcerpt(logic, 1, 3));
  // Column 402 is one past the end, as for an error at the end of the logic. The last 72
  // characters are shown and the caret stands just behind them, with the three leading dots
  // counted in.
  EXPECT_EQ("    ..." + std::string(72, 'y') + "\n    " + std::string(3 + 72, ' ') + "^\n",
            quillark_cli::logicExcerpt(logic, 1, 402));
  // A tab shows as a blank; a character of several bytes takes one column.
  EXPECT_EQ("    A = \xC3\xA9 #\n          ^\n", quillark_cli::logicExcerpt("A\t= \xC3\xA9 #", 1, 8));
  // These two bytes form no UTF-8 character, so each takes a column of its own and byte column 10
  // puts the caret nine places in. In the case before, the two bytes of one valid character share
  // a column, and byte column 8 puts it only six places in.
  EXPECT_EQ("    A = '\xA9\xFC' #\n             ^\n",
            quillark_cli::logicExcerpt("A = '\xA9\xFC' #", 1, 10));
  // Line and column 0 mean that a finding has no place in the logic, so there is nothing to show,
  // not even an empty line with a caret.
  EXPECT_EQ("", quillark_cli::logicExcerpt("A", 0, 0));
}

// The object is compared as exact text, so the order of its keys is fixed for programs that read
// the output. It holds no line end of its own: the one in the finding's text is written as an
// escape, which keeps one object to a line.
TEST(FindingJsonTest, OneObjectALineWithNullForNoPlace) {
  Finding f;
  f.severity = quillark_cli::Severity::Warning;
  f.set = "S";
  f.edit = "X1";
  f.kind = "constant logic";
  f.logicLine = 2;
  f.logicColumn = 7;
  f.text = "say \"hi\"\n";
  // A line and column of 0 come out as null, so a reader need not know that 0 stands for no place.
  // Texts that are not set, such as subject and layout here, stay empty strings instead.
  f.notes.push_back({0, 0, "a note"});
  f.table = "EE_Edits";
  f.key = "PKey 1";
  EXPECT_EQ("{\"file\":\"m.meta\",\"severity\":\"warning\",\"kind\":\"constant logic\",\"set\":\"S\",\"edit\":\"X1\","
            "\"subject\":\"\",\"layout\":\"\",\"line\":2,\"column\":7,\"text\":\"say "
            "\\\"hi\\\"\\n\",\"notes\":[{\"line\":null,\"column\":null,\"text\":\"a note\"}],"
            "\"table\":\"EE_Edits\",\"key\":\"PKey 1\"}",
            quillark_cli::findingJson("m.meta", f));
}

TEST(CheckArgumentsTest, OptionsInBothFormsAndMistakesNamed) {
  CheckRequest r;
  std::string error;
  // The metafile is the one argument without dashes and may stand between the options. A value may
  // follow its option after "=" or as the next argument, and a repeated --editset adds to the list
  // in the order given.
  ASSERT_TRUE(quillark_cli::parseCheckArguments({"--layout=L", "m.meta", "--editset", "A",
                                                  "--editset=B", "--data", "d.dat",
                                                  "--format=json", "--strict"},
                                                 &r, &error))
      << error;
  EXPECT_EQ(r.metafilePath, "m.meta");
  EXPECT_EQ(r.layoutTag, "L");
  EXPECT_EQ(r.editSetTags, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(r.dataPath, "d.dat");
  EXPECT_EQ(r.format, "json");
  EXPECT_TRUE(r.strict);
  // A fresh request shows the defaults when nothing but the metafile is given.
  CheckRequest plain;
  ASSERT_TRUE(quillark_cli::parseCheckArguments({"m.meta"}, &plain, &error)) << error;
  EXPECT_EQ(plain.format, "text");
  EXPECT_FALSE(plain.strict);

  // In order: no metafile, an option without its value, an unknown option, a second metafile, a
  // format that does not exist, and a value the switch does not take.
  const std::vector<std::string> cases[] = {
      {}, {"m", "--layout"}, {"m", "--bogus"}, {"m", "n"}, {"m", "--format", "xml"},
      {"m", "--strict=maybe"},
  };
  for (const auto& args : cases) {
    // A new request for each case, so that nothing set by the arguments of one case can carry over
    // into the next.
    CheckRequest bad;
    EXPECT_FALSE(quillark_cli::parseCheckArguments(args, &bad, &error));
    // One line, pointing at the command's help.
    EXPECT_EQ(std::string::npos, error.find('\n')) << error;
    EXPECT_NE(std::string::npos, error.find("try 'quillark check --help'")) << error;
  }
}

TEST(RefusedMetafileTest, TheLibrarysMessageGainsTheEnginesReason) {
  TempDir dir;
  const std::string path = dir.file("bad.meta");
  // The file exists and can be read but is no database, so the engine has a reason to give beyond
  // a file that was not found.
  ASSERT_TRUE(testing_support::writeFile(path, "not a metafile at all, not even SQLite"));
  // Only the library's general message about the metafile gains the reason. Other messages pass
  // through unchanged, and the order stays the same.
  EXPECT_EQ((std::vector<std::string>{"Some other message",
                                      "Could not initialize metafile. The engine says: Metafile " +
                                          path +
                                          " is not an SQLite database (file is not a database)"}),
            quillark_cli::explainedMessages(
                {"Some other message", "Could not initialize metafile."}, path));
}

}  // namespace
