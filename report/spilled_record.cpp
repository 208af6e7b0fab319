#include "report/spilled_record.h"

#include <cstring>

#include "report/varint.h"

namespace quillark {

namespace {

void putText(std::string* bytes, std::string_view text) {
  appendVarint(bytes, text.size());
  bytes->append(text.data(), text.size());
}

// Each failure, message and field is tagged kItem, and each list ends with
// kEnd: the lists need no count before them.
constexpr char kItem = '\1';
constexpr char kEnd = '\0';

}  // namespace

void spillRecord(const Query& stored, int identifierCount, SweptFailures& failures,
                 std::string* bytes) {
  const long long recnum = stored.integer64(0);
  char number[sizeof recnum];
  std::memcpy(number, &recnum, sizeof recnum);
  bytes->append(number, sizeof number);
  appendVarint(bytes, static_cast<std::uint64_t>(2 * identifierCount));
  for (int i = 0; i < 2 * identifierCount; ++i) putText(bytes, stored.view(i + 1));
  failures.startRecord(recnum);
  while (failures.nextFailure()) {
    *bytes += kItem;
    putText(bytes, failures.editName());
    failures.startMessages();
    while (failures.nextMessage()) {
      *bytes += kItem;
      putText(bytes, failures.messageText());
      putText(bytes, failures.messageType());
    }
    failures.endMessages();
    *bytes += kEnd;
    failures.startFields();
    while (failures.nextField()) {
      *bytes += kItem;
      putText(bytes, failures.fieldTitle());
      putText(bytes, failures.fieldValue());
      putText(bytes, failures.fieldType());
      putText(bytes, failures.fieldNumber());
    }
    failures.endFields();
    *bytes += kEnd;
  }
  failures.endRecord();
  *bytes += kEnd;
}

SpilledRecord::SpilledRecord(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.size() < sizeof recnum_) {
    ok_ = false;
    return;
  }
  std::memcpy(&recnum_, bytes_.data(), sizeof recnum_);
  at_ = sizeof recnum_;
  std::uint64_t identifiers = 0;
  ok_ = readVarint(bytes_, &at_, &identifiers) && identifiers <= bytes_.size();
  for (std::uint64_t i = 0; ok_ && i < identifiers; ++i) identifiers_.push_back(text());
}

bool SpilledRecord::item() {
  if (ok_ && at_ < bytes_.size() && (bytes_[at_] == kItem || bytes_[at_] == kEnd))
    return bytes_[at_++] == kItem;
  ok_ = false;
  return false;
}

std::string_view SpilledRecord::text() {
  std::uint64_t size = 0;
  if (!ok_ || !readVarint(bytes_, &at_, &size) || size > bytes_.size() - at_) {
    ok_ = false;
    return std::string_view();
  }
  const std::string_view value = bytes_.substr(at_, static_cast<size_t>(size));
  at_ += static_cast<size_t>(size);
  return value;
}

bool SpilledRecord::nextFailure() {
  if (!item()) return false;
  editName_ = text();
  return ok_;
}

bool SpilledRecord::nextMessage() {
  if (!item()) return false;
  a_ = text();
  b_ = text();
  return ok_;
}

bool SpilledRecord::nextField() {
  if (!item()) return false;
  a_ = text();
  b_ = text();
  c_ = text();
  d_ = text();
  return ok_;
}

}  // namespace quillark
