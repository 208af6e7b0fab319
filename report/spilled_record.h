// A record of a swept report as its stream in the scratch file keeps it:
// the record number, the identifier names and values and every failure
// with its messages and fields, unformatted.  The record is formatted only
// when it is replayed in report order, so the scratch file holds the rows'
// values (a fraction of the report's size) and each line is made once.
#ifndef QUILLARK_REPORT_SPILLED_RECORD_H_
#define QUILLARK_REPORT_SPILLED_RECORD_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/failure_sources.h"
#include "report/report_queries.h"

namespace quillark {

// Appends to *bytes the record whose stored row is `stored` (the record
// query's columns) with its failures as `failures` gives them.
void spillRecord(const Query& stored, int identifierCount, SweptFailures& failures,
                 std::string* bytes);

// SpilledRecord: one record read back.  It is both the record row
// (integer64(0), view(k) as the record query's columns) and the source of
// its failures (the calls of failure_sources.h), for the record writers'
// templates.  The views point into `bytes`, which must outlive them.
class SpilledRecord {
 public:
  // False from ok() when the bytes are not a whole record.
  explicit SpilledRecord(std::string_view bytes);
  bool ok() const { return ok_; }

  long long integer64(int) const { return recnum_; }
  std::string_view view(int column) const {
    return column >= 1 && static_cast<size_t>(column) <= identifiers_.size()
               ? identifiers_[column - 1]
               : std::string_view();
  }

  void startRecord(long long) {}
  void endRecord() {}
  bool nextFailure();
  std::string_view editName() const { return editName_; }
  void startMessages() {}
  void endMessages() {}
  bool nextMessage();
  std::string_view messageText() const { return a_; }
  std::string_view messageType() const { return b_; }
  void startFields() {}
  void endFields() {}
  bool nextField();
  std::string_view fieldTitle() const { return a_; }
  std::string_view fieldValue() const { return b_; }
  std::string_view fieldType() const { return c_; }
  std::string_view fieldNumber() const { return d_; }

 private:
  // True at an item of a list, false at (and past) its end.
  bool item();
  std::string_view text();

  std::string_view bytes_;
  size_t at_ = 0;
  bool ok_ = true;
  long long recnum_ = 0;
  std::vector<std::string_view> identifiers_;
  std::string_view editName_, a_, b_, c_, d_;
};

}  // namespace quillark

#endif  // QUILLARK_REPORT_SPILLED_RECORD_H_
