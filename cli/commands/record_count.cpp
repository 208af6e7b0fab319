#include "cli/commands/record_count.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quillark_cli {

bool measureDataFile(const std::string& dataFileName, DataFileShape* shape) {
  *shape = DataFileShape();
  std::FILE* file = std::fopen(dataFileName.c_str(), "rb");
  if (file == nullptr) return false;
  // Large reads and memchr: the count runs before every run over a whole
  // file, so it must cost little beside the run itself.
  const size_t size = 1 << 20;
  std::unique_ptr<char[]> buffer(new char[size]);
  long long lines = 0;
  long long offset = 0;     // of the buffer's first byte in the file
  long long lineStart = 0;  // offset of the current line's first byte
  const auto endLine = [&](long long length) {
    ++lines;
    if (lines == 1) {
      shape->firstLength = length;
    } else if (shape->otherLine == 0 && length != shape->firstLength) {
      shape->otherLine = lines;
      shape->otherLength = length;
    }
  };
  size_t n;
  while ((n = std::fread(buffer.get(), 1, size, file)) > 0) {
    const char* start = buffer.get();
    const char* at = start;
    const char* end = at + n;
    while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr) {
      const long long feed = offset + (at - start);
      endLine(feed - lineStart);
      lineStart = feed + 1;
      ++at;
    }
    offset += static_cast<long long>(n);
  }
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  std::fclose(file);
  if (failed) {
    errno = readErrno;
    return false;
  }
  if (lineStart < offset) endLine(offset - lineStart);  // a last line without its line feed
  shape->records = lines > INT_MAX ? INT_MAX : static_cast<int>(lines);
  return true;
}

int countRecords(const std::string& dataFileName) {
  DataFileShape shape;
  return measureDataFile(dataFileName, &shape) ? shape.records : -1;
}

}  // namespace quillark_cli
