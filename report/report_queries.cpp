#include "report/report_queries.h"

#include <limits>

namespace quillark {

const char* const kFailureQuery =
    "SELECT failededitid, editname FROM editfailures WHERE recnum == ?;";
const char* const kMessageQuery =
    "SELECT msg, msg_type FROM editerrors WHERE failededitid == ?;";
const char* const kFieldQuery =
    "SELECT field_title, field_value, data_type, field_Number FROM editfields "
    "WHERE failededitid == ?;";

Query::Query(db::Connection& db, const std::string& sql)
    : stmt_(db, sql), failed_(!stmt_.ok()) {}

bool Query::step() {
  if (!stmt_.ok()) return false;
  const db::Step result = stmt_.step();
  if (result == db::Step::kError) failed_ = true;
  return result == db::Step::kRow;
}

void Query::bind(long long value) {
  if (stmt_.ok() && !stmt_.bindInt64(1, value)) failed_ = true;
}

std::string shownRecordNumber(long long recnum) {
  // The one value whose successor has no signed 64-bit spelling.
  if (recnum == std::numeric_limits<long long>::max())
    return std::to_string(static_cast<unsigned long long>(recnum) + 1u);
  return std::to_string(recnum + 1);
}

ErrorRecordRange::ErrorRecordRange(db::Connection& db, const ReportOptions& options)
    : ErrorRecordRange(db, options, db::readRecordOrder(db)) {}

ErrorRecordRange::ErrorRecordRange(db::Connection& db, const ReportOptions& options,
                                   const db::RecordOrder& order)
    : failures(db, kFailureQuery),
      messages(db, kMessageQuery),
      fields(db, kFieldQuery),
      records(db, db::shownRecordQuery(order)),
      identifierCount_(order.identifierCount),
      firstErrorRecord_(options.firstErrorRecord),
      lastErrorRecord_(options.lastErrorRecord),
      sorted_(order.recordQuery.find(" ORDER BY ") != std::string::npos),
      haveRecord_(records.step()),
      orderRead_(order.read),
      transaction_(db) {
  while (haveRecord_ && index_ < options.firstErrorRecord) next();
}

void ErrorRecordRange::rewind() {
  records.reset();
  index_ = 0;
  haveRecord_ = records.step();
  while (haveRecord_ && index_ < firstErrorRecord_) next();
}

bool ErrorRecordRange::finish() {
  const bool ended = transaction_.commit();
  return ended && orderRead_ && !failures.failed() && !messages.failed() &&
         !fields.failed() && !records.failed();
}

}  // namespace quillark
