/*
 * Counts problem texts and decides which ones the host's list keeps. admit() finds a text's entry
 * through a map from text to vector position, the vector preserving first-met order; entries() and
 * closingMessage() read the resulting counts.
 */
#include "layer/problem_ledger.h"

namespace quillark {

const char ProblemLedger::kOtherProblems[] =
    "Other problems (texts met after the first 1000 different ones).";

bool ProblemLedger::admit(const std::string& text) {
  const auto found = index_.find(text);
  Entry* entry = nullptr;
  if (found != index_.end()) {
    entry = &entries_[found->second];
  } else if (entries_.size() < kDistinctTexts) {
    index_.emplace(text, entries_.size());
    // Starts at 0 because the shared increment below counts this first meeting too.
    entries_.push_back(Entry{text, 0, currentRecord_});
    entry = &entries_.back();
  } else {
    // Only the first text past the limit sets firstRecord; later ones just add to the count.
    if (other_.occurrences == 0) other_ = Entry{kOtherProblems, 0, currentRecord_};
    ++other_.occurrences;
    ++notKept_;
    return false;
  }
  ++entry->occurrences;
  // The 100th meeting of a text is still kept; the 101st returns false and adds one to notKept_.
  if (entry->occurrences <= kKeptPerText) return true;
  ++notKept_;
  return false;
}

std::vector<ProblemLedger::Entry> ProblemLedger::entries() const {
  std::vector<Entry> all = entries_;
  if (other_.occurrences > 0) all.push_back(other_);
  return all;
}

std::string ProblemLedger::closingMessage() const {
  if (notKept_ == 0) return std::string();
  std::string text = std::to_string(notKept_) +
                     (notKept_ == 1 ? " further message was" : " further messages were") +
                     " not kept (each text after its first " + std::to_string(kKeptPerText);
  if (other_.occurrences > 0)
    text += ", and every text after the first " + std::to_string(kDistinctTexts) +
            " different ones";
  return text + ").";
}

void ProblemLedger::clear() {
  index_.clear();
  entries_.clear();
  other_ = Entry{};
  notKept_ = 0;
  currentRecord_ = -1;
}

}  // namespace quillark
