// What every reader of an error database asks first: whether the file holds
// the seven tables as stored tables.
#include <gtest/gtest.h>

#include <string>

#include "database/error_schema.h"
#include "database/report_database.h"
#include "database/sqlite_database.h"
#include "support/temp_dir.h"

namespace {

using quillark::db::Connection;
using quillark::db::OpenMode;
using testing_support::TempDir;

TEST(ReportDatabase, TheFirstMissingTableIsNamed) {
  struct Case {
    const char* what;
    const char* change;   // run after the schema; nullptr: no schema at all
    const char* missing;  // nullptr: none is missing
  } cases[] = {
      {"the whole schema", "", nullptr},
      {"no schema", nullptr, "editrun"},
      {"a table dropped", "DROP TABLE editfields;", "editfields"},
      {"a view in the place of a table",
       "DROP TABLE errorrecs; CREATE VIEW errorrecs AS SELECT 1 AS recnum;", "errorrecs"},
      {"two dropped, the first in schema order named",
       "DROP TABLE editsummaries; DROP TABLE sortedrecidentifiers;", "sortedrecidentifiers"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.file("errors.db");
    {
      Connection made;
      ASSERT_TRUE(made.open(path, OpenMode::kCreate)) << made.error();
      if (c.change != nullptr) {
        ASSERT_TRUE(quillark::db::createErrorSchema(made)) << made.error();
        ASSERT_TRUE(made.execute(c.change)) << c.what << ": " << made.error();
      } else {
        ASSERT_TRUE(made.execute("CREATE TABLE other(x);")) << made.error();
      }
    }
    Connection db;
    ASSERT_TRUE(db.open(path, OpenMode::kReadOnly)) << db.error();
    const char* missing = "unset";
    ASSERT_TRUE(quillark::db::findMissingErrorTable(db, &missing)) << c.what << ": " << db.error();
    EXPECT_EQ(std::string(missing != nullptr ? missing : "(none)"),
              std::string(c.missing != nullptr ? c.missing : "(none)"))
        << c.what;
    quillark::db::ReportDatabase report;
    EXPECT_EQ(report.open(path.c_str()), c.missing == nullptr) << c.what;
  }
}

// The reports seek all over a database; a map of the file would make every
// page they touched resident in the host, whatever the database's size.
TEST(ReportDatabase, TheReadConnectionMapsNoPartOfTheFile) {
  TempDir dir;
  const std::string path = dir.file("errors.db");
  {
    Connection made;
    ASSERT_TRUE(made.open(path, OpenMode::kCreate)) << made.error();
    ASSERT_TRUE(quillark::db::createErrorSchema(made)) << made.error();
  }
  quillark::db::ReportDatabase report;
  ASSERT_TRUE(report.open(path.c_str())) << report.connection().error();
  quillark::db::Statement mapSize(report.connection(), "PRAGMA mmap_size;");
  ASSERT_EQ(mapSize.step(), quillark::db::Step::kRow) << report.connection().error();
  EXPECT_EQ(mapSize.columnInt64(0), 0) << "mmap_size " << mapSize.columnText(0);
}

TEST(ReportDatabase, AFileThatIsNoDatabaseFailsAtTheSchemaRead) {
  TempDir dir;
  const std::string path = dir.file("errors.db");
  ASSERT_TRUE(testing_support::writeFile(path, std::string(4096, 'x')));
  Connection db;
  ASSERT_TRUE(db.open(path, OpenMode::kReadOnly)) << db.error();
  const char* missing = "unset";
  EXPECT_FALSE(quillark::db::findMissingErrorTable(db, &missing));
  EXPECT_EQ(db.error(), "file is not a database");
  quillark::db::ReportDatabase report;
  EXPECT_FALSE(report.open(path.c_str()));
  EXPECT_EQ(report.connection().error(), "file is not a database");
}

}  // namespace
