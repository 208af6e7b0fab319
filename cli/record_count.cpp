#include "cli/record_count.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quillark_cli {

int countRecords(const std::string& dataFileName) {
  std::FILE* file = std::fopen(dataFileName.c_str(), "rb");
  if (file == nullptr) return -1;
  // Large reads and memchr: the count runs before every run over a whole
  // file, so it must cost little beside the run itself.
  const size_t size = 1 << 20;
  std::unique_ptr<char[]> buffer(new char[size]);
  long long lines = 0;
  char last = '\n';
  size_t n;
  while ((n = std::fread(buffer.get(), 1, size, file)) > 0) {
    const char* at = buffer.get();
    const char* end = at + n;
    while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr) {
      ++lines;
      ++at;
    }
    last = buffer[n - 1];
  }
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  std::fclose(file);
  if (failed) {
    errno = readErrno;
    return -1;
  }
  if (last != '\n') ++lines;  // a last line without its line feed
  return lines > INT_MAX ? INT_MAX : static_cast<int>(lines);
}

}  // namespace quillark_cli
