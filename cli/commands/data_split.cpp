#include "cli/commands/data_split.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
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

enum class Search { kFound, kNone, kUnknown };

// Looks in `window`, the file's bytes from `start` on (the byte before the
// search's first possible cut), for the first line start whose line is
// exactly `recordSize` bytes before its line feed or the end of the file:
// kUnknown when the window ends before a line decides and is `partial`,
// shorter than the whole search.
Search searchWindow(const std::string& window, std::uint64_t start, const DataShape& shape,
                    bool partial, std::uint64_t* cut) {
  const Search undecided = partial ? Search::kUnknown : Search::kNone;
  for (size_t at = 0; at < window.size();) {
    const void* lf = std::memchr(window.data() + at, '\n', window.size() - at);
    if (lf == nullptr) return undecided;
    const size_t line = static_cast<const char*>(lf) - window.data() + 1;
    if (start + line >= shape.size || line > kSearchBytes) return Search::kNone;
    const void* next = std::memchr(window.data() + line, '\n', window.size() - line);
    const size_t length = next != nullptr ? static_cast<const char*>(next) - window.data() - line
                                          : window.size() - line;
    const bool atEnd = next == nullptr && start + window.size() == shape.size;
    if (length == static_cast<size_t>(shape.recordSize) && (next != nullptr || atEnd)) {
      *cut = start + line;
      return Search::kFound;
    }
    if (next == nullptr) return undecided;
    at = line;
  }
  return Search::kNone;
}

// The first line start at or after `from` (the byte after a line feed)
// whose line is exactly `recordSize` bytes before its line feed or the end
// of the file; *found false when none is found within kSearchBytes.
bool findCut(std::FILE* file, const DataShape& shape, std::uint64_t from, std::uint64_t* cut,
             bool* found) {
  *found = false;
  std::string window;
  const std::uint64_t start = from - 1;  // the byte before: a line feed means `from` starts a line
  const size_t full = static_cast<size_t>(
      std::min<std::uint64_t>(shape.size - start, kSearchBytes + shape.recordSize + 2));
  // A cut is most often a line or two on: a few lines are read first, the
  // whole search only when they do not decide.
  const size_t few = static_cast<size_t>(
      std::min<std::uint64_t>(full, 4 * (static_cast<std::uint64_t>(shape.recordSize) + 1) + 4096));
  for (const size_t size : {few, full}) {
    if (!readAt(file, start, size, &window)) return false;
    const Search search = searchWindow(window, start, shape, size < full, cut);
    if (search != Search::kUnknown) {
      *found = search == Search::kFound;
      return true;
    }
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

std::vector<int> equalShares(int parts) { return std::vector<int>(parts > 0 ? parts : 1, 1); }

std::vector<int> twoWaveShares(int jobs) {
  std::vector<int> shares(jobs > 0 ? jobs : 1, 3);
  shares.resize(shares.size() * 2, 1);
  return shares;
}

namespace {

// The record size, as a run measures it: the bytes before the first line
// feed of `file`, read in blocks.
bool measureShape(std::FILE* file, const std::string& path, DataShape* shape) {
  DataShape s;
  if (!quillark::platform::fileSize(path.c_str(), &s.size)) return false;
  std::string block;
  for (std::uint64_t at = 0;; at += block.size()) {
    if (!readAt(file, at, 1 << 16, &block)) return false;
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
  return true;
}

std::string unreadable(const std::string& path) {
  return "cannot read the data file " + path + ": " + std::strerror(errno);
}

}  // namespace

bool measureDataShape(const std::string& path, DataShape* shape, std::string* error) {
  InputFile file(path);
  if (file.get() != nullptr && measureShape(file.get(), path, shape)) return true;
  *error = unreadable(path);
  return false;
}

bool splitDataFile(const std::string& path, const std::vector<int>& shares, DataShape* shape,
                   std::vector<DataRange>* ranges, std::string* error) {
  ranges->clear();
  auto failed = [&]() {
    *error = unreadable(path);
    return false;
  };
  InputFile file(path);
  if (file.get() == nullptr || !measureShape(file.get(), path, shape)) return failed();
  const DataShape& s = *shape;
  std::uint64_t begin = 0;
  std::uint64_t whole = 0, before = 0;
  for (int share : shares) whole += static_cast<std::uint64_t>(share > 0 ? share : 0);
  if (whole == 0) whole = 1;
  for (size_t k = 0; k + 1 < shares.size(); ++k) {
    before += static_cast<std::uint64_t>(shares[k] > 0 ? shares[k] : 0);
    // size * before / whole, without overflow.
    const std::uint64_t target = s.size / whole * before + s.size % whole * before / whole;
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
