#include "platform/text_file.h"

#include <cstdarg>

#include "platform/platform.h"

namespace quillark {

bool TextFile::open(const std::string& path) {
  close();
  failed_ = false;
  // Binary mode: the translation below is the only one, on every platform.
  file_ = platform::openFile(path.c_str(), "wb");
  return file_ != nullptr;
}

void TextFile::put(const char* data, size_t size) {
  if (failed_ || size == 0) return;
  if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

bool TextFile::write(const std::string& text) {
  if (file_ == nullptr) return false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    put(text.data() + start, i - start);
    put("\r\n", 2);
    start = i + 1;
  }
  put(text.data() + start, text.size() - start);
  return !failed_;
}

bool TextFile::writeTranslated(const char* data, size_t size) {
  if (file_ == nullptr) return false;
  put(data, size);
  return !failed_;
}

bool TextFile::format(const char* fmt, ...) {
  if (file_ == nullptr) return false;
  va_list args;
  va_start(args, fmt);
  va_list measure;
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  if (length < 0) failed_ = true;  // the runtime could not encode the text
  if (length > 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), fmt, args);
    text.resize(static_cast<size_t>(length));
    write(text);
  }
  va_end(args);
  return !failed_;
}

bool TextFile::flush() {
  if (file_ == nullptr) return false;
  if (!failed_ && std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

bool TextFile::close() {
  if (file_ == nullptr) return false;
  // A full disk often shows only when the buffer goes out.  Flushed first
  // on its own: not every C runtime's fclose reports a failed flush.
  if (!failed_ && std::fflush(file_) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace quillark
