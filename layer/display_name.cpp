#include "layer/display_name.h"

#include <cstdio>

namespace quillark {

namespace {

const char* orNull(const char* text) { return text != nullptr ? text : "(null)"; }

}  // namespace

DisplayName::DisplayName(const char* name, const char* tag,
                         const char* qualifier) {
  name = orNull(name);
  tag = orNull(tag);
  qualifier = orNull(qualifier);
  int size = std::snprintf(buffer_, sizeof buffer_, "%s [%s] [%s]", name, tag,
                           qualifier);
  if (size < 0) size = 0;  // an encoding error of the runtime: empty text
  if (size < static_cast<int>(sizeof buffer_)) {
    text_ = RowText{buffer_, size};
    return;
  }
  longText_.resize(static_cast<size_t>(size));
  std::snprintf(&longText_[0], longText_.size() + 1, "%s [%s] [%s]", name, tag,
                qualifier);
  text_ = RowText{longText_.data(), size};
}

}  // namespace quillark
