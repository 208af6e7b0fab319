// TextFile: the one writer of the library's text files (run log, reports,
// CSV).  Each "\n" written reaches the file as "\r\n" and a lone "\r" stays a
// single byte, so every platform writes exactly what Windows text mode
// writes.  Other programs may read the file while it is open.
//
// Failures are sticky: after the first write, flush or close that fails (a
// full disk, an I/O error) every later write is dropped, so the file never
// holds text after a gap, and close() answers false.  A caller that needs
// the whole file checks close(); one that can live with less (the run log)
// may ignore it.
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

  // Writes text with line-feed translation.  False when the file is closed
  // or any write since open() failed.
  bool write(const std::string& text);
  // Writes `size` bytes as they are: for a caller that has already turned
  // every "\n" into "\r\n" (a report's line buffer).  False as write().
  bool writeTranslated(const char* data, size_t size);
  // printf-style formatting, then write().
  bool format(const char* fmt, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  // Hands the buffered text to the operating system; false as write().
  bool flush();
  // Closes the file.  True only when it was open and every write, the
  // final flush and the close itself succeeded.
  bool close();

 private:
  void put(const char* data, size_t size);

  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace quillark

#endif  // QUILLARK_PLATFORM_TEXT_FILE_H_
