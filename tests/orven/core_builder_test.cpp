// The sample builder: metafiles from SQL text, and the texts compiled into
// the sample library.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core_fixture.h"

namespace core_tests {
namespace {

bool fileExists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f != nullptr) std::fclose(f);
  return f != nullptr;
}

// Names of the tables of the metafile at `path`, as the engine lists them.
std::string tablesOf(const std::string& path) {
  int handle = -1;
  if (engine().Edit_Initialize(&handle, path.c_str(), nullptr, 0, nullptr) != 0)
    return "not a metafile";
  // Starts empty, so a listing that writes nothing gives an empty string.
  char names[400] = "";
  engine().Edit_GetTableNames(handle, names, sizeof names);
  engine().Edit_Exit(handle);
  return names;
}

TEST(BuilderTest, ReplacesTheFileAndRunsTheTextsOwnTransactions) {
  ASSERT_TRUE(engine().loaded());
  std::string path = testFileName(".meta");
  std::string first = orven_samples::metafileSchemaSql() + "CREATE TABLE Old(x);";
  ASSERT_TRUE(orven_samples::buildMetafile(first, path, nullptr));
  // Brings its own BEGIN and COMMIT and ends in a comment, so the builder has to cope with both.
  // The table Old would still be listed if the second build had added to the first file.
  std::string second = "BEGIN;\n" + orven_samples::metafileSchemaSql() +
                       "CREATE TABLE New(x);\nCOMMIT;\n-- the end\n";
  std::string error;
  ASSERT_TRUE(orven_samples::buildMetafile(second, path, &error)) << error;
  std::string tables = tablesOf(path);
  EXPECT_NE(std::string::npos, tables.find("New"));
  EXPECT_EQ(std::string::npos, tables.find("Old"));
  std::remove(path.c_str());
}

TEST(BuilderTest, AFailingStatementNamesItsLineAndLeavesNoFile) {
  std::string path = testFileName(".meta");
  // Leaves a metafile at the path, so the first failing case also proves that an existing file is
  // removed.
  ASSERT_TRUE(orven_samples::buildMetafile("CREATE TABLE t(x);", path, nullptr));
  struct Case {
    const char* sql;
    const char* error;
  };
  const Case cases[] = {
      {"CREATE TABLE t(x);\n\n  INSERT INTO u VALUES (1);", "line 3: no such table: u"},
      {"CREATE TABLE t(x);\nCREATE TABLE t(y);", "line 2: table t already exists"},
      {"-- comment\nSELEC 1;", "line 1: near \"SELEC\": syntax error"},
      {"BEGIN;\nCREATE TABLE t(x);\nINSERT INTO t VALUES (1, 2);",
       "line 3: table t has 1 columns but 2 values were supplied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::string error;
    EXPECT_FALSE(orven_samples::buildMetafile(c.sql, path, &error));
    EXPECT_EQ(c.error, error);
    EXPECT_FALSE(fileExists(path));
  }
}

TEST(BuilderTest, SampleTextsAreCompiledInUnchanged) {
  EXPECT_EQ("", orven_samples::embeddedSampleSql("no such sample"));
  // Binary mode keeps the line endings as stored, so the comparison is byte for byte.
  std::ifstream in(QL_SAMPLES_DIR "/personnel.sql", std::ios::binary);
  if (!in) GTEST_SKIP() << "no personnel.sql in the sample folder";
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), orven_samples::embeddedSampleSql("personnel"));
}

}  // namespace
}  // namespace core_tests
