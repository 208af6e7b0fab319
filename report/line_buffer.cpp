#include "report/line_buffer.h"

#include <cstring>

namespace quillark {

namespace {

// What the buffer gathers before it writes: large enough that the writes
// cost nothing beside the formatting, small enough to be no memory figure.
constexpr size_t kChunk = 1 << 20;

}  // namespace

LineBuffer::LineBuffer(TextFile& file) : file_(file) { text_.reserve(kChunk + 4096); }

void LineBuffer::append(std::string_view text) {
  while (!text.empty()) {
    const void* feed = std::memchr(text.data(), '\n', text.size());
    if (feed == nullptr) {
      text_.append(text.data(), text.size());
      return;
    }
    const size_t before = static_cast<size_t>(static_cast<const char*>(feed) - text.data());
    text_.append(text.data(), before);
    text_.append("\r\n", 2);
    text.remove_prefix(before + 1);
  }
}

void LineBuffer::endLine() {
  text_.append("\r\n", 2);
  if (text_.size() >= kChunk) flush();
}

void LineBuffer::flush() {
  if (text_.empty()) return;
  file_.writeTranslated(text_.data(), text_.size());
  text_.clear();
}

}  // namespace quillark
