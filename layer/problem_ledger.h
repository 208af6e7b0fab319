// ProblemLedger: every problem text a run meets, counted, and the rule
// that keeps the host's message list bounded.
//
// A run can meet the same problem on every record (an edit set that did
// not load fails each record with one engine text).  The host's list keeps
// the first kKeptPerText appends of each distinct text and counts the
// rest, so its size depends on how many different things went wrong, not
// on how many records there were; closingMessage() then says how many
// were not kept.  Texts beyond the first kDistinctTexts distinct ones (a
// text that names its record, met on every record) are counted together
// under kOtherProblems and are not kept in the list either.
//
// The counts are exact whatever was kept: they become the run's
// runproblems rows.
#ifndef QUILLARK_LAYER_PROBLEM_LEDGER_H_
#define QUILLARK_LAYER_PROBLEM_LEDGER_H_

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "errordb/run_problem.h"

namespace quillark {

class ProblemLedger {
 public:
  static constexpr long long kKeptPerText = 100;
  static constexpr std::size_t kDistinctTexts = 1000;
  // The text under which the texts past the first kDistinctTexts are
  // counted.
  static const char kOtherProblems[];

  // A text, how often it was met and the first record it was met at: the
  // runproblems row it becomes.
  using Entry = RunProblem;

  // Counts one meeting of `text` at the current record.  True when the
  // host's list is to hold this one.
  bool admit(const std::string& text);

  // The record the run is on (zero-based), or none (outside the record
  // loop); texts met from now on are placed there.
  void atRecord(long long record) { currentRecord_ = record; }
  void atNoRecord() { currentRecord_ = -1; }

  // The distinct texts in the order each was first met, kOtherProblems
  // last when any text was counted under it.
  std::vector<Entry> entries() const;

  // How many appends were not kept in the host's list.
  long long notKept() const { return notKept_; }
  // "N further messages were not kept (each text after its first 100)."
  // (with ", and every text after the first 1000 different ones" before
  // the ")" when texts were counted under kOtherProblems), or the empty
  // text when every append was kept.
  std::string closingMessage() const;

  // Forgets everything (a new run).
  void clear();

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<Entry> entries_;
  Entry other_;
  long long notKept_ = 0;
  long long currentRecord_ = -1;
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_PROBLEM_LEDGER_H_
