// The error database file of a run: its creation with the fixed schema, the
// run's connection, its one transaction and its closing.
#include <cstdio>
#include <string>

#include "database/error_schema.h"
#include "layer/error_rows.h"
#include "layer/quillarklayer.h"

namespace quillark {

bool EditsLayer::createErrorDatabase(const std::string& path) {
  // A file that cannot be removed (another program holds it) keeps its old
  // tables, and the schema then fails on them: never written into.
  std::remove(path.c_str());
  db::Connection db;
  return db.open(path, db::OpenMode::kCreate) && db::createErrorSchema(db);
}

bool EditsLayer::openErrorDatabase(const std::string& path) {
  // A connection left open by an interrupted run would otherwise leak.
  closeErrorDatabase();
  const bool opened = errorDb.open(path, db::OpenMode::kReadWrite);
  errorRows.reset(new ErrorRows(errorDb));
  return opened;
}

bool EditsLayer::beginErrorTransaction() {
  return errorDb.execute("BEGIN TRANSACTION");
}

bool EditsLayer::endErrorTransaction() {
  return errorDb.execute("END TRANSACTION");
}

void EditsLayer::closeErrorDatabase() {
  // The statements go first: a connection with live statements stays open.
  errorRows.reset();
  errorDb.close();
}

}  // namespace quillark
