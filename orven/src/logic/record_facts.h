// RecordFacts: what the edits of a set learn about the fields of the record
// being run: the number a field reads as, whether it is blank, whether it is
// a date.  Each fact is worked out on first use and then shared by every edit
// of the set until the next record, so a field read as a number by five
// edits is parsed once.  Starting a record costs one increment, not a pass
// over the fields: a fact remembers the record it was worked out for.
//
// Contract: resize() once for the layout (it allocates); afterwards nothing
// allocates.  Call nextRecord() before the first edit of every record, and
// ask about field i only with that field's text of the current record.  The
// year range of date() must stay the same for the whole record (options set
// during a record apply from the next one).
#ifndef ORVEN_LOGIC_RECORD_FACTS_H_
#define ORVEN_LOGIC_RECORD_FACTS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "logic/date_text.h"
#include "logic/number_text.h"
#include "logic/text_ops.h"

namespace orven {
namespace logic {

class RecordFacts {
 public:
  // Room for facts about `fields` fields, all unknown.
  void resize(std::size_t fields) {
    facts_.assign(fields, Fact());
    record_ = 1;
  }

  // Forgets every fact: the fields now hold another record.
  void nextRecord() {
    if (++record_ != 0) return;
    // Once in 2^32 records the counter comes round to facts still marked
    // with its old values: start them afresh.
    for (Fact& fact : facts_) fact = Fact();
    record_ = 1;
  }

  // parseNumber(text) of field `field`.
  bool number(std::size_t field, std::string_view text, double* out) {
    Fact& fact = facts_[field];
    if (fact.numberRecord != record_) {
      fact.numberRecord = record_;
      fact.isNumber = parseNumber(text, &fact.number);
    }
    *out = fact.number;
    return fact.isNumber;
  }

  // isBlank(text) of field `field`.
  bool blank(std::size_t field, std::string_view text) {
    Fact& fact = facts_[field];
    if (fact.blankRecord != record_) {
      fact.blankRecord = record_;
      fact.isBlank = isBlank(text);
    }
    return fact.isBlank;
  }

  // isDate(text, minimumYear, maximumYear) of field `field`.
  bool date(std::size_t field, std::string_view text, int minimumYear, int maximumYear) {
    Fact& fact = facts_[field];
    if (fact.dateRecord != record_) {
      fact.dateRecord = record_;
      fact.isDate = isDate(text, minimumYear, maximumYear);
    }
    return fact.isDate;
  }

 private:
  // Record 0 is never current, so a fresh fact is unknown.
  struct Fact {
    std::uint32_t numberRecord = 0;
    std::uint32_t blankRecord = 0;
    std::uint32_t dateRecord = 0;
    bool isNumber = false;
    bool isBlank = false;
    bool isDate = false;
    double number = 0;
  };
  std::vector<Fact> facts_;
  std::uint32_t record_ = 0;
};

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_RECORD_FACTS_H_
