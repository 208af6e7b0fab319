#include "support/error_database.h"

#include "database/error_schema.h"
#include "database/sqlite_database.h"
#include "platform/platform.h"

namespace testing_support {

bool createErrorDatabase(const std::string& path) {
  quillark::platform::removeFile(path);
  quillark::db::Connection db;
  return db.open(path, quillark::db::OpenMode::kCreate) && quillark::db::createErrorSchema(db);
}

}  // namespace testing_support
