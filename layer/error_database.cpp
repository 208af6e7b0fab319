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

bool EditsLayer::createRunDatabase(const std::string& path) {
  closeErrorDatabase();
  // The schema fails on the tables of any file already there, so an
  // earlier run's database is never written into.
  if (!errorDb.open(path, db::OpenMode::kCreate) ||
      !db::createErrorSchema(errorDb))
    return false;
  errorRows.reset(new ErrorRows(errorDb));
  return errorRows->ready();
}

bool EditsLayer::beginErrorTransaction() {
  errorTransaction.reset(new db::Transaction(errorDb));
  if (errorTransaction->ok()) return true;
  errorTransaction.reset();
  return false;
}

bool EditsLayer::endErrorTransaction() {
  if (!errorTransaction) return false;
  const bool committed = errorTransaction->commit();
  errorTransaction.reset();
  return committed;
}

void EditsLayer::closeErrorDatabase() {
  // The transaction and the statements go first: a connection with live
  // statements stays open.
  errorTransaction.reset();
  errorRows.reset();
  errorDb.close();
}

bool EditsLayer::storageFailed() const {
  return !callbackFailure.empty() || (errorRows && errorRows->failedRows() > 0);
}

std::string EditsLayer::storageFailure() const {
  if (errorRows && errorRows->failedRows() > 0) return errorRows->firstFailure();
  return callbackFailure;
}

}  // namespace quillark
