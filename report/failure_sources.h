// The failure rows of a report's records, one record at a time, read in
// one of two ways that give the same rows in the same order:
//   LookupFailures  looks each record's failures up by index (any record
//                   order);
//   SweptFailures   walks the three failure tables once, in the order of
//                   their indexes, for records given in rising record
//                   number.
// Both offer the same calls, for the record writers' templates:
//   startRecord(recnum); while (nextFailure()) { failureId(), editName();
//     startMessages(); while (nextMessage()) { messageText(), messageType() }
//     endMessages();
//     startFields(); while (nextField()) { fieldTitle(), fieldValue(),
//       fieldType(), fieldNumber() } endFields(); } endRecord();
// The views are valid until the next call.  A record's failures are those
// whose recnum is the record's number, in rowid order; a failure's
// messages and fields those whose failededitid is its id, in rowid order:
// what `WHERE recnum == ?` and `WHERE failededitid == ?` give.
#ifndef QUILLARK_REPORT_FAILURE_SOURCES_H_
#define QUILLARK_REPORT_FAILURE_SOURCES_H_

#include <string_view>

#include "database/sqlite_database.h"
#include "report/report_queries.h"

namespace quillark {

class LookupFailures {
 public:
  explicit LookupFailures(ErrorRecordRange& range)
      : failures_(range.failures), messages_(range.messages), fields_(range.fields) {}

  void startRecord(long long recnum) { failures_.bind(recnum); }
  void endRecord() { failures_.reset(); }
  bool nextFailure() { return failures_.step(); }
  long long failureId() const { return failures_.integer64(0); }
  std::string_view editName() const { return failures_.view(1); }

  void startMessages() { messages_.bind(failureId()); }
  void endMessages() { messages_.reset(); }
  bool nextMessage() { return messages_.step(); }
  std::string_view messageText() const { return messages_.view(0); }
  std::string_view messageType() const { return messages_.view(1); }

  void startFields() { fields_.bind(failureId()); }
  void endFields() { fields_.reset(); }
  bool nextField() { return fields_.step(); }
  std::string_view fieldTitle() const { return fields_.view(0); }
  std::string_view fieldValue() const { return fields_.view(1); }
  std::string_view fieldType() const { return fields_.view(2); }
  std::string_view fieldNumber() const { return fields_.view(3); }

 private:
  Query& failures_;
  Query& messages_;
  Query& fields_;
};

// One of the three tables read in the order of its index: rows whose key
// (column 0) is an integer equal to the key asked for match it; rows with
// any other key never do, as no integer equals them.
class KeyedRows {
 public:
  KeyedRows(db::Connection& db, const char* sql) : query_(db, sql) {}

  // The rows of `key` next; keys must rise from call to call.
  void start(long long key) {
    key_ = key;
    fresh_ = true;
  }
  // Moves to the key's next row; true when there is one.
  bool next();
  const Query& row() const { return query_; }
  bool failed() const { return query_.failed(); }

 private:
  bool step();
  // The current row's key against `key`: below, equal (matching) or not.
  bool below(long long key) const;
  bool matches(long long key) const { return isInteger_ && integer_ == key; }

  Query query_;
  long long key_ = 0;
  bool fresh_ = false;  // no row of key_ read yet
  bool started_ = false;
  bool have_ = false;
  bool isInteger_ = false;
  long long integer_ = 0;
  // Keys of other storage classes: null sorts first, a real among the
  // integers, text and blobs after every number.
  int order_ = 0;  // 0 null, 1 number, 2 text or blob
  double real_ = 0.0;
};

class SweptFailures {
 public:
  explicit SweptFailures(db::Connection& db);

  // Records must come in strictly rising record number.
  void startRecord(long long recnum) { failures_.start(recnum); }
  void endRecord() {}
  bool nextFailure();
  long long failureId() const { return failureId_; }
  std::string_view editName() const { return failures_.row().view(2); }

  void startMessages() { messages_.start(failureId_); }
  void endMessages() {}
  bool nextMessage();
  std::string_view messageText() const { return messages_.row().view(1); }
  std::string_view messageType() const { return messages_.row().view(2); }

  void startFields() { fields_.start(failureId_); }
  void endFields() {}
  bool nextField();
  std::string_view fieldTitle() const { return fields_.row().view(1); }
  std::string_view fieldValue() const { return fields_.row().view(2); }
  std::string_view fieldType() const { return fields_.row().view(3); }
  std::string_view fieldNumber() const { return fields_.row().view(4); }

  // True when a failure's id was not above the one before it: the
  // messages and fields cannot then be swept, and what was read is to be
  // thrown away.
  bool outOfOrder() const { return outOfOrder_; }
  // True when a statement could not be prepared or a step failed.
  bool failed() const {
    return failures_.failed() || messages_.failed() || fields_.failed();
  }

 private:
  KeyedRows failures_;
  KeyedRows messages_;
  KeyedRows fields_;
  bool anyFailure_ = false;  // of the report
  long long failureId_ = 0;
  long long lastFailureId_ = 0;
  bool outOfOrder_ = false;
};

// kStandard when the three failure tables and their indexes are those
// every error database is made with (letter for letter), so that their
// keys are integers wherever they can be and the indexes order them;
// kUnread when the schema could not be read.
enum class FailureTables { kStandard, kOther, kUnread };
FailureTables readFailureTables(db::Connection& db);

}  // namespace quillark

#endif  // QUILLARK_REPORT_FAILURE_SOURCES_H_
