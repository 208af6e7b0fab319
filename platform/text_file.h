// TextFile: the one writer of the library's text files (run log, reports,
// CSV).  Each "\n" written reaches the file as "\r\n" and a lone "\r" stays a
// single byte, so every platform writes exactly what Windows text mode
// writes.  Other programs may read the file while it is open.
#ifndef QUILLARK_PLATFORM_TEXT_FILE_H_
#define QUILLARK_PLATFORM_TEXT_FILE_H_

#include <cstdio>
#include <string>

namespace quillark {

class TextFile {
 public:
  TextFile() = default;
  ~TextFile() { close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Creates or truncates the file.  False when it cannot be created; the
  // object then stays closed and every write is ignored.
  bool open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }

  // Writes text with line-feed translation.
  void write(const std::string& text);
  // printf-style formatting, then write().
  void format(const char* fmt, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void flush();
  void close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace quillark

#endif  // QUILLARK_PLATFORM_TEXT_FILE_H_
