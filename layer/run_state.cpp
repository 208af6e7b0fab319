// The identifier fields of a run and the record text their rows read.
#include "layer/run_state.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillark {

void Run::setIdentifiers(std::vector<LayoutField> record, std::vector<LayoutField> sorted) {
  recordIdentifiers_ = std::move(record);
  sortedIdentifiers_ = std::move(sorted);
  identifierEnd_ = 0;
  for (const LayoutField& field : recordIdentifiers_) {
    long long end = static_cast<long long>(field.startPos) + field.fieldLength;
    if (end > identifierEnd_ && end <= 2147483647LL) identifierEnd_ = static_cast<int>(end);
  }
  paddedBuffer_.clear();
  if (identifierEnd_ > recordSize_) paddedBuffer_.assign(static_cast<size_t>(identifierEnd_), ' ');
}

const char* Run::withIdentifiers(const char* record) {
  if (recordSize_ >= identifierEnd_) return record;
  // Identifier fields past the end of a short record read as blanks.
  std::fill(paddedBuffer_.begin(), paddedBuffer_.end(), ' ');
  size_t n = std::min(std::strlen(record), paddedBuffer_.size());
  std::memcpy(paddedBuffer_.data(), record, n);
  return paddedBuffer_.data();
}

}  // namespace quillark
