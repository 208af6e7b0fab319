#include "errordb/display_name.h"

#include <cstring>

namespace quillark {

namespace {

const char* orNull(const char* text) { return text != nullptr ? text : "(null)"; }

// Appends `size` bytes at `out`; answers the byte after them.
char* put(char* out, const char* text, size_t size) {
  std::memcpy(out, text, size);
  return out + size;
}

}  // namespace

DisplayName::DisplayName(const char* name, const char* tag,
                         const char* qualifier) {
  // Joined by hand: a formatted print per failure row was a measurable part
  // of storing it.
  name = orNull(name);
  tag = orNull(tag);
  qualifier = orNull(qualifier);
  const size_t nameSize = std::strlen(name), tagSize = std::strlen(tag),
               qualifierSize = std::strlen(qualifier);
  const size_t size = nameSize + tagSize + qualifierSize + 6;
  char* start = buffer_;
  if (size >= sizeof buffer_) {
    longText_.resize(size);
    start = &longText_[0];
  }
  char* out = put(start, name, nameSize);
  out = put(out, " [", 2);
  out = put(out, tag, tagSize);
  out = put(out, "] [", 3);
  out = put(out, qualifier, qualifierSize);
  put(out, "]", 1);
  text_ = RowText{start, static_cast<int>(size)};
}

}  // namespace quillark
