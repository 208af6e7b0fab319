// The error database file of a run: its creation with the fixed schema, the
// run's connection, its one transaction and its closing.
#include <cstdio>
#include <string>

#include "database/error_schema.h"
#include "layer/error_rows.h"
#include "layer/quillarklayer.h"
#include "layer/run_state.h"
#include "platform/platform.h"

namespace quillark {

namespace {

// The run's database is a temporary file that takes the place of errors.db
// only once it is complete (RunDatabaseFile), and one that fails is
// removed: a journal on disk and a sync per statement would protect
// nothing, and were much of what storing a row cost.  The journal is kept
// in memory all the same, because a run stopped after a clean record keeps
// the file with its transaction rolled back; it stays small, since pages
// the file did not have when the transaction began are never journaled.
const char kBulkWriting[] =
    "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA cache_size=-8192;";
// Set as the run's transaction begins, so that its commit syncs the file
// once: it is renamed over errors.db next, and a rename that reached the
// disk before the rows would leave neither the previous results nor the
// new ones after a power loss.  (SQLite refuses the change inside a
// transaction.)
const char kSyncedCommit[] = "PRAGMA synchronous=NORMAL;";

}  // namespace

bool EditsLayer::createErrorDatabase(const std::string& path) {
  // A file that cannot be removed (another program holds it) keeps its old
  // tables, and the schema then fails on them: never written into.
  platform::removeFile(path);
  db::Connection db;
  return db.open(path, db::OpenMode::kCreate) && db::createErrorSchema(db);
}

bool Run::openErrorDatabase(const std::string& path) {
  // A connection left open by an interrupted run would otherwise leak.
  closeErrorDatabase();
  const bool opened = errorDb.open(path, db::OpenMode::kReadWrite);
  errorRows.reset(new ErrorRows(errorDb));
  return opened;
}

bool Run::createRunDatabase(const std::string& path) {
  closeErrorDatabase();
  // The schema fails on the tables of any file already there, so an
  // earlier run's database is never written into.
  if (!errorDb.open(path, db::OpenMode::kCreate) ||
      !errorDb.execute(kBulkWriting) || !db::createErrorSchema(errorDb) ||
      !db::createRunProblemsTable(errorDb))
    return false;
  errorRows.reset(new ErrorRows(errorDb));
  return errorRows->ready();
}

bool Run::beginErrorTransaction() {
  if (!errorDb.execute(kSyncedCommit)) return false;
  errorTransaction.reset(new db::Transaction(errorDb));
  if (errorTransaction->ok()) return true;
  errorTransaction.reset();
  return false;
}

bool Run::endErrorTransaction() {
  if (!errorTransaction) return false;
  if (errorRows) errorRows->flush();
  const bool committed = errorTransaction->commit();
  errorTransaction.reset();
  return committed;
}

void Run::closeErrorDatabase() {
  // The transaction and the statements go first: a connection with live
  // statements stays open.
  errorTransaction.reset();
  errorRows.reset();
  errorDb.close();
}

bool Run::storageFailed() const {
  return !callbackFailure.empty() || (errorRows && errorRows->failedRows() > 0);
}

std::string Run::storageFailure() const {
  if (errorRows && errorRows->failedRows() > 0) return errorRows->firstFailure();
  return callbackFailure;
}

}  // namespace quillark
