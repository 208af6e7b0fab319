#include "report/spilled_record.h"

#include <cstring>

namespace quillark {

namespace {

void putCount(std::string* bytes, size_t value) {
  for (; value >= 0x80; value >>= 7) *bytes += static_cast<char>((value & 0x7f) | 0x80);
  *bytes += static_cast<char>(value);
}

void putText(std::string* bytes, std::string_view text) {
  putCount(bytes, text.size());
  bytes->append(text.data(), text.size());
}

// A count put before a list whose length is known only at its end.
class CountedList {
 public:
  explicit CountedList(std::string* bytes) : bytes_(bytes), at_(bytes->size()) {
    bytes->append(kWidth, '\0');
  }
  void added() { ++count_; }
  // Fixed width, so the list needs no moving: five 7-bit groups.
  ~CountedList() {
    size_t value = count_;
    for (size_t k = 0; k < kWidth; ++k, value >>= 7)
      (*bytes_)[at_ + k] = static_cast<char>((value & 0x7f) | (k + 1 < kWidth ? 0x80 : 0));
  }

 private:
  static constexpr size_t kWidth = 5;
  std::string* bytes_;
  size_t at_;
  size_t count_ = 0;
};

}  // namespace

void spillRecord(const Query& stored, int identifierCount, SweptFailures& failures,
                 std::string* bytes) {
  const long long recnum = stored.integer64(0);
  char number[sizeof recnum];
  std::memcpy(number, &recnum, sizeof recnum);
  bytes->append(number, sizeof number);
  putCount(bytes, static_cast<size_t>(2 * identifierCount));
  for (int i = 0; i < 2 * identifierCount; ++i) putText(bytes, stored.view(i + 1));
  failures.startRecord(recnum);
  while (failures.nextFailure()) {
    bytes->push_back('\1');
    putText(bytes, failures.editName());
    {
      CountedList messages(bytes);
      failures.startMessages();
      while (failures.nextMessage()) {
        putText(bytes, failures.messageText());
        putText(bytes, failures.messageType());
        messages.added();
      }
      failures.endMessages();
    }
    {
      CountedList fields(bytes);
      failures.startFields();
      while (failures.nextField()) {
        putText(bytes, failures.fieldTitle());
        putText(bytes, failures.fieldValue());
        putText(bytes, failures.fieldType());
        putText(bytes, failures.fieldNumber());
        fields.added();
      }
      failures.endFields();
    }
  }
  failures.endRecord();
  bytes->push_back('\0');
}

SpilledRecord::SpilledRecord(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.size() < sizeof recnum_) {
    ok_ = false;
    return;
  }
  std::memcpy(&recnum_, bytes_.data(), sizeof recnum_);
  at_ = sizeof recnum_;
  const size_t identifiers = count();
  for (size_t i = 0; ok_ && i < identifiers; ++i) identifiers_.push_back(text());
}

size_t SpilledRecord::count() {
  size_t value = 0;
  for (int shift = 0; shift < static_cast<int>(8 * sizeof(size_t)); shift += 7) {
    if (at_ >= bytes_.size()) break;
    const unsigned char byte = static_cast<unsigned char>(bytes_[at_++]);
    value |= static_cast<size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  ok_ = false;
  return 0;
}

std::string_view SpilledRecord::text() {
  const size_t size = count();
  if (!ok_ || size > bytes_.size() - at_) {
    ok_ = false;
    return std::string_view();
  }
  const std::string_view value = bytes_.substr(at_, size);
  at_ += size;
  return value;
}

bool SpilledRecord::nextFailure() {
  if (!ok_ || at_ >= bytes_.size() || bytes_[at_] != '\1') return false;
  ++at_;
  editName_ = text();
  return ok_;
}

bool SpilledRecord::nextMessage() {
  if (!ok_ || left_ == 0) return false;
  --left_;
  a_ = text();
  b_ = text();
  return ok_;
}

bool SpilledRecord::nextField() {
  if (!ok_ || left_ == 0) return false;
  --left_;
  a_ = text();
  b_ = text();
  c_ = text();
  d_ = text();
  return ok_;
}

}  // namespace quillark
