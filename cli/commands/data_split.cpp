#include "cli/commands/data_split.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/platform.h"

namespace quillark_cli {

namespace {

// How far past a cut point the search for a line of the record's length
// goes before the cut is given up.
constexpr std::uint64_t kSearchBytes = 1 << 20;

class InputFile {
 public:
  explicit InputFile(const std::string& path)
      : file_(quillark::platform::openFile(path.c_str(), "rb")) {}
  ~InputFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

// Reads up to `size` bytes at `offset` into *bytes; false on a read error.
bool readAt(std::FILE* file, std::uint64_t offset, size_t size, std::string* bytes) {
  bytes->assign(size, '\0');
  if (!quillark::platform::seekFile(file, offset)) return false;
  const size_t n = std::fread(&(*bytes)[0], 1, size, file);
  if (std::ferror(file) != 0) return false;
  bytes->resize(n);
  return true;
}

// The first line start at or after `from` (the byte after a line feed)
// whose line is exactly `recordSize` bytes before its line feed or the end
// of the file; 0 when none is found within kSearchBytes.
bool findCut(std::FILE* file, const DataShape& shape, std::uint64_t from, std::uint64_t* cut,
             bool* found) {
  *found = false;
  std::string window;
  const std::uint64_t start = from - 1;  // the byte before: a line feed means `from` starts a line
  const size_t size = static_cast<size_t>(
      std::min<std::uint64_t>(shape.size - start, kSearchBytes + shape.recordSize + 2));
  if (!readAt(file, start, size, &window)) return false;
  size_t at = 0;
  while (at < window.size()) {
    const void* lf = std::memchr(window.data() + at, '\n', window.size() - at);
    if (lf == nullptr) return true;
    const size_t line = static_cast<const char*>(lf) - window.data() + 1;
    if (start + line >= shape.size || line > kSearchBytes) return true;
    const void* next = std::memchr(window.data() + line, '\n', window.size() - line);
    const size_t length = next != nullptr ? static_cast<const char*>(next) - window.data() - line
                                          : window.size() - line;
    const bool atEnd = next == nullptr && start + window.size() == shape.size;
    if (length == static_cast<size_t>(shape.recordSize) && (next != nullptr || atEnd)) {
      *cut = start + line;
      *found = true;
      return true;
    }
    if (next == nullptr) return true;
    at = line;
  }
  return true;
}

}  // namespace

long long recordsInFile(std::uint64_t size, int recordSize) {
  const std::uint64_t line = static_cast<std::uint64_t>(recordSize) + 1;
  const std::uint64_t records = size / line + (size % line != 0 ? 1 : 0);
  return records > static_cast<std::uint64_t>(LLONG_MAX) ? LLONG_MAX
                                                         : static_cast<long long>(records);
}

bool splitDataFile(const std::string& path, int parts, DataShape* shape,
                   std::vector<DataRange>* ranges, std::string* error) {
  ranges->clear();
  auto failed = [&]() {
    *error = "cannot read the data file " + path + ": " + std::strerror(errno);
    return false;
  };
  InputFile file(path);
  if (file.get() == nullptr) return failed();
  DataShape s;
  if (!quillark::platform::fileSize(path.c_str(), &s.size)) return failed();
  // The record size, as a run measures it: the bytes before the first line
  // feed, read in blocks.
  std::string block;
  for (std::uint64_t at = 0;; at += block.size()) {
    if (!readAt(file.get(), at, 1 << 16, &block)) return failed();
    const void* lf = std::memchr(block.data(), '\n', block.size());
    if (lf != nullptr) {
      const std::uint64_t size = at + (static_cast<const char*>(lf) - block.data());
      s.recordSize = size > INT_MAX ? INT_MAX : static_cast<int>(size);
      break;
    }
    if (block.empty()) {
      s.recordSize = at > INT_MAX ? INT_MAX : static_cast<int>(at);
      break;
    }
  }
  s.recordsInFile = recordsInFile(s.size, s.recordSize);
  *shape = s;
  std::uint64_t begin = 0;
  for (int k = 1; k < parts; ++k) {
    const std::uint64_t target = s.size / parts * k + s.size % parts * k / parts;
    if (target <= begin) continue;
    std::uint64_t cut = 0;
    bool found = false;
    if (!findCut(file.get(), s, target, &cut, &found)) return failed();
    if (!found || cut <= begin) continue;
    ranges->push_back({begin, cut - begin});
    begin = cut;
  }
  ranges->push_back({begin, s.size - begin});
  return true;
}

}  // namespace quillark_cli
