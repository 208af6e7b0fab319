// The error database file of a run: its creation with the fixed schema, the
// connection, its one transaction, its closing and its rename.
#include "errordb/error_store.h"

#include <string>

#include "database/error_schema.h"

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

ErrorStore::~ErrorStore() { close(); }

bool ErrorStore::prepare(const std::string& folder) { return file_.prepare(folder); }

bool ErrorStore::create(const std::string& path) {
  close();
  const bool created = db_.open(path, db::OpenMode::kCreate) && db_.execute(kBulkWriting) &&
                       db::createErrorSchema(db_) && db::createRunProblemsTable(db_);
  if (!created) {
    // Statements on a closed connection: nothing reaches a file that is
    // not the new one, and every row is counted as lost.
    const std::string reason = db_.error();
    db_.close();
    db_.failBecause(reason);
  }
  rows_.reset(new ErrorRows(db_));
  return created && rows_->ready();
}

bool ErrorStore::begin() {
  if (!db_.execute(kSyncedCommit)) return false;
  transaction_.reset(new db::Transaction(db_));
  if (transaction_->ok()) return true;
  transaction_.reset();
  return false;
}

bool ErrorStore::commit() {
  if (!transaction_) return false;
  flush();
  const bool committed = transaction_->commit();
  transaction_.reset();
  return committed;
}

void ErrorStore::close() {
  // The transaction and the statements go first: a connection with live
  // statements stays open.
  transaction_.reset();
  rows_.reset();
  db_.close();
}

bool ErrorStore::keep() {
  close();
  return file_.keep();
}

bool ErrorStore::failed() const {
  return !callbackFailure_.empty() || (rows_ && rows_->failedRows() > 0);
}

std::string ErrorStore::failure() const {
  if (rows_ && rows_->failedRows() > 0) return rows_->firstFailure();
  return callbackFailure_;
}

void ErrorStore::failBecause(const std::string& reason) {
  if (callbackFailure_.empty()) callbackFailure_ = reason;
}

void ErrorStore::flush() {
  if (rows_) rows_->flush();
}

}  // namespace quillark
