#include "platform/text_file.h"

#include <cstdarg>

namespace quillark {

bool TextFile::open(const std::string& path) {
  close();
  // Binary mode: the translation below is the only one, on every platform.
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void TextFile::write(const std::string& text) {
  if (file_ == nullptr) return;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    std::fwrite(text.data() + start, 1, i - start, file_);
    std::fwrite("\r\n", 1, 2, file_);
    start = i + 1;
  }
  std::fwrite(text.data() + start, 1, text.size() - start, file_);
}

void TextFile::format(const char* fmt, ...) {
  if (file_ == nullptr) return;
  va_list args;
  va_start(args, fmt);
  va_list measure;
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  if (length > 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), fmt, args);
    text.resize(static_cast<size_t>(length));
    write(text);
  }
  va_end(args);
}

void TextFile::flush() {
  if (file_ != nullptr) std::fflush(file_);
}

void TextFile::close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace quillark
