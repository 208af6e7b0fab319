#include "report/failure_sources.h"

#include <string>

#include "database/error_schema.h"

namespace quillark {

namespace {

// Each in the order of its index (a tie of keys in rowid order, as the
// index keeps it), every column the reports show after the key.
const char* const kSweptFailures =
    "SELECT recnum, failededitid, editname FROM editfailures ORDER BY recnum, rowid;";
const char* const kSweptMessages =
    "SELECT failededitid, msg, msg_type FROM editerrors ORDER BY failededitid, rowid;";
const char* const kSweptFields =
    "SELECT failededitid, field_title, field_value, data_type, field_Number FROM editfields "
    "ORDER BY failededitid, rowid;";

}  // namespace

bool KeyedRows::step() {
  have_ = query_.step();
  if (!have_) return false;
  switch (query_.kind(0)) {
    case db::Statement::Kind::kInteger:
      isInteger_ = true;
      order_ = 1;
      integer_ = query_.integer64(0);
      break;
    case db::Statement::Kind::kFloat:
      isInteger_ = false;
      order_ = 1;
      real_ = query_.real(0);
      break;
    case db::Statement::Kind::kNull:
      isInteger_ = false;
      order_ = 0;
      break;
    default:
      isInteger_ = false;
      order_ = 2;
      break;
  }
  return true;
}

bool KeyedRows::below(long long key) const {
  if (order_ == 0) return true;
  if (order_ == 2) return false;
  if (isInteger_) return integer_ < key;
  // A real is never equal to an integer key here (the columns' integer
  // affinity stores every whole real as an integer): only its side counts.
  return static_cast<long double>(real_) < static_cast<long double>(key);
}

bool KeyedRows::next() {
  if (!fresh_) return step() && matches(key_);
  fresh_ = false;
  if (!started_) {
    started_ = true;
    step();
  }
  while (have_ && below(key_)) step();
  return have_ && matches(key_);
}

SweptFailures::SweptFailures(db::Connection& db)
    : failures_(db, kSweptFailures), messages_(db, kSweptMessages), fields_(db, kSweptFields) {}

bool SweptFailures::nextFailure() {
  if (!failures_.next()) return false;
  failureId_ = failures_.row().integer64(1);
  if (anyFailure_ && failureId_ <= lastFailureId_) outOfOrder_ = true;
  anyFailure_ = true;
  lastFailureId_ = failureId_;
  return true;
}

bool SweptFailures::nextMessage() { return !outOfOrder_ && messages_.next(); }

bool SweptFailures::nextField() { return !outOfOrder_ && fields_.next(); }

FailureTables readFailureTables(db::Connection& db) {
  // The schema's statements as sqlite_master keeps them: without the
  // closing semicolon.
  const std::vector<std::string>& schema = db::errorDatabaseSchema();
  auto stored = [](std::string text) {
    if (!text.empty() && text.back() == ';') text.pop_back();
    return text;
  };
  db::Statement s(db, "SELECT name, sql FROM sqlite_master WHERE name IN ('editfailures',"
                      " 'editfailidx', 'editfields', 'fieldidx', 'editerrors', 'erroridx');");
  int found = 0;
  db::Step step = db::Step::kError;
  while (s.ok() && (step = s.step()) == db::Step::kRow) {
    const std::string sql = s.columnText(1);
    bool known = false;
    const std::string name = s.columnText(0);
    for (const std::string& statement : schema)
      if (stored(statement) == sql && (statement.find(" " + name + "(") != std::string::npos ||
                                       statement.find(" " + name + " ") != std::string::npos))
        known = true;
    if (!known) return FailureTables::kOther;
    ++found;
  }
  if (step == db::Step::kError) return FailureTables::kUnread;
  return found == 6 ? FailureTables::kStandard : FailureTables::kOther;
}

}  // namespace quillark
