// quillark check: the findings on the sample metafile and on a table of
// broken edits, each with the engine's text; the exit codes; the engine's
// reason for a refused metafile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/exit_codes.h"
#include "cli/metafile_check.h"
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

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine_.complete()) << "engine not found"; }

  // The finding lines of checking `sql` built into a metafile; "refused: "
  // and the reason when the check could not open it.
  std::vector<std::string> check(const std::string& sql, CheckRequest request = {}) {
    std::string error;
    const std::string path = dir_.file("check.meta");
    EXPECT_TRUE(orven_samples::buildMetafile(sql, path, &error)) << error;
    request.metafilePath = path;
    std::vector<Finding> findings;
    if (!quillark_cli::checkMetafile(engine_, request, &findings, &error))
      return {"refused: " + error};
    std::vector<std::string> lines;
    for (const Finding& f : findings)
      lines.push_back(f.line() + (f.information ? " [information]" : ""));
    return lines;
  }

  TempDir dir_;
  quillark_host::EngineLibrary engine_;
};

TEST_F(CheckTest, SampleMetafileShowsItsSyntaxErrorMissingFieldAndSuppressedEdit) {
  const std::vector<std::string> expected = {
      "PERS_CORE/PE23: unknown field: 'TerminationDate' at column 7",
      "PERS_AUDIT/PE06: no messages: a failure reports \"Department code failed\"",
      "PERS_AUDIT/PE23: unknown field: 'TerminationDate' at column 7",
      "PERS_AUDIT/PE24: syntax error: at column 41: expected ')'",
      "PERS_AUDIT/PE25: suppressed: listed in the set, never run [information]",
  };
  EXPECT_EQ(expected, check(orven_samples::embeddedSampleSql("personnel")));

  CheckRequest onlyCore;
  onlyCore.editSetTags = {"PERS_CORE"};
  onlyCore.layoutTag = "PERSONNEL";
  EXPECT_EQ(std::vector<std::string>{expected[0]},
            check(orven_samples::embeddedSampleSql("personnel"), onlyCore));
}

TEST_F(CheckTest, EachBrokenEditIsNamedWithTheEnginesText) {
  const struct {
    const char* edit;
    const char* messages;
    std::vector<std::string> lines;
  } cases[] = {
      {"(1, 'X1', 'Fine', 'Q', 'A = \"x\" OR VAL(B) > 1', NULL)", "(1, 1, 1, 'E', 'm')", {}},
      {"(1, 'X1', 'Cut', 'Q', 'A = (', NULL)", "(1, 1, 1, 'E', 'm')",
       {"S/X1: syntax error: at column 6: expected a value, found end of logic"}},
      {"(1, 'X1', 'Lines', 'Q', 'A = \"x\" OR' || char(10) || '  B = = 1', NULL)",
       "(1, 1, 1, 'W', 'm')",
       {"S/X1: syntax error: at line 2, column 7: expected a value, found '='"}},
      // A text in the logic that looks like the trace's own lines.
      {"(1, 'X1', 'Tricky', 'Q', 'A = \"' || char(10) || 'Reason: no\" AND', NULL)",
       "(1, 1, 1, 'E', 'm')",
       {"S/X1: syntax error: at line 2, column 16: expected a value, found end of logic"}},
      {"(1, 'X1', 'Misspelt', 'Q', 'Salry = 1 OR A = \"x\"', NULL)", "(1, 1, 1, 'E', 'm')",
       {"S/X1: unknown field: 'Salry' at column 1"}},
      {"(1, 'X1', 'Silent', 'Q', 'A = \"x\"', NULL)", "",
       {"S/X1: no messages: a failure reports \"Silent failed\""}},
      {"(1, 'X1', 'Typed', 'Q', 'A = \"x\"', NULL)",
       "(1, 1, 1, 'E', 'fine'), (2, 1, 2, 'X', 'Sex must be M or F'), (3, 1, 3, NULL, 'none')",
       {"S/X1: message type: 'X' is not E, W or M: Sex must be M or F",
        "S/X1: message type: '' is not E, W or M: none"}},
      // A refused set still shows what else is wrong with its edits.
      {"(1, 'X1', 'Both', 'Q', 'A = (', NULL)", "(1, 1, 1, 'w', 'lower case')",
       {"S/X1: message type: 'w' is not E, W or M: lower case",
        "S/X1: syntax error: at column 6: expected a value, found end of logic"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.lines, check(metafileSql(c.edit, c.messages))) << c.edit;
  }
}

TEST_F(CheckTest, SetsAndLayoutsThatDoNotExistAndSeveralLayouts) {
  const std::string sql = metafileSql("(1, 'X1', 'Uses B', 'Q', 'VAL(B) > 1', NULL)",
                                      "(1, 1, 1, 'E', 'm')");
  CheckRequest missingSet;
  missingSet.editSetTags = {"NOPE", "S"};
  EXPECT_EQ(std::vector<std::string>{"NOPE: not loaded: Unknown edit set NOPE"},
            check(sql, missingSet));

  CheckRequest missingLayout;
  missingLayout.layoutTag = "NOPE";
  EXPECT_EQ(std::vector<std::string>{"S: not loaded: Unknown layout NOPE"},
            check(sql, missingLayout));

  // L2 lacks B; a layout named on the command line is used whatever its agency.
  CheckRequest other;
  other.layoutTag = "L2";
  EXPECT_EQ(std::vector<std::string>{"S/X1: unknown field: 'B' at column 5"},
            check(sql, other));

  // A set whose agency has no layout is checked against every layout.
  EXPECT_EQ((std::vector<std::string>{"S/X1: unknown field: 'B' at column 5 (layout L2)"}),
            check(sql + "UPDATE EE_EditSets SET AgencyPKey = 9;"));

  EXPECT_EQ(std::vector<std::string>{"refused: Metafile " + dir_.file("check.meta") +
                                     " lacks table EE_Agencies"},
            check(sql + "DROP TABLE EE_Agencies;"));
}

TEST_F(CheckTest, ExitCodeSaysWhetherThereIsMoreThanInformation) {
  std::string error;
  const std::string path = dir_.file("exit.meta");
  const struct {
    std::string sql;
    int code;
  } cases[] = {
      {metafileSql("(1, 'X1', 'Fine', 'Q', 'A = \"x\"', NULL)", "(1, 1, 1, 'E', 'm')"),
       quillark_cli::kPassed},
      {metafileSql("(1, 'X1', 'Fine', 'Q', 'A = \"x\"', NULL)", "(1, 1, 1, 'E', 'm')",
                   "UPDATE EE_EditSetEditsPivot SET Suppressed = 1;"),
       quillark_cli::kPassed},
      {metafileSql("(1, 'X1', 'Cut', 'Q', 'A = (', NULL)", "(1, 1, 1, 'E', 'm')"),
       quillark_cli::kRecordsFailed},
      {metafileSql("(1, 'X1', 'Fine', 'Q', 'A = \"x\"', NULL)", "",
                   "DROP TABLE EE_Edits;"),
       quillark_cli::kFailed},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(orven_samples::buildMetafile(c.sql, path, &error)) << error;
    CheckRequest request;
    request.metafilePath = path;
    EXPECT_EQ(c.code, quillark_cli::checkCommand(request)) << c.sql;
  }
  CheckRequest missing;
  missing.metafilePath = dir_.file("none.meta");
  EXPECT_EQ(quillark_cli::kFailed, quillark_cli::checkCommand(missing));
}

TEST(CheckArgumentsTest, OptionsInBothFormsAndMistakesNamed) {
  CheckRequest r;
  std::string error;
  ASSERT_TRUE(quillark_cli::parseCheckArguments(
      {"--layout=L", "m.meta", "--editset", "A", "--editset=B"}, &r, &error))
      << error;
  EXPECT_EQ(r.metafilePath, "m.meta");
  EXPECT_EQ(r.layoutTag, "L");
  EXPECT_EQ(r.editSetTags, (std::vector<std::string>{"A", "B"}));

  const std::vector<std::string> cases[] = {
      {}, {"m", "--layout"}, {"m", "--bogus"}, {"m", "n"},
  };
  for (const auto& args : cases) {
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
  ASSERT_TRUE(testing_support::writeFile(path, "not a metafile at all, not even SQLite"));
  EXPECT_EQ((std::vector<std::string>{"Some other message",
                                      "Could not initialize metafile. The engine says: Metafile " +
                                          path +
                                          " is not an SQLite database (file is not a database)"}),
            quillark_cli::explainedMessages(
                {"Some other message", "Could not initialize metafile."}, path));
}

}  // namespace
