#include "cli/commands/check_data_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quillark_cli {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Counts the lines as they end and keeps the first that are not as long
// as a record.
class LineLengths {
 public:
  explicit LineLengths(long long recordLength) : recordLength_(recordLength) {}

  void add(const char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      if (bytes[i] == '\n') {
        end();
      } else {
        // A "\r" counts only when no "\n" follows it.
        if (pendingReturn_) ++length_;
        pendingReturn_ = bytes[i] == '\r';
        if (!pendingReturn_) ++length_;
        open_ = true;
      }
    }
  }

  void finish() {
    if (pendingReturn_) ++length_;
    pendingReturn_ = false;
    if (open_) end();
  }

  long long lines() const { return lines_; }
  long long wrong() const { return wrong_; }
  const std::vector<std::pair<long long, long long>>& named() const { return named_; }

 private:
  void end() {
    ++lines_;
    if (length_ != recordLength_) {
      ++wrong_;
      if (named_.size() < kLinesNamed) named_.emplace_back(lines_, length_);
    }
    length_ = 0;
    pendingReturn_ = false;
    open_ = false;
  }

  long long recordLength_;
  long long lines_ = 0, wrong_ = 0, length_ = 0;
  bool pendingReturn_ = false, open_ = false;
  std::vector<std::pair<long long, long long>> named_;
};

}  // namespace

bool checkDataLines(const std::string& path, int recordLength, const std::string& layoutTag,
                    std::vector<Finding>* findings, std::string* error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *error = "cannot open the data file " + path + ": " + std::strerror(errno);
    return false;
  }
  LineLengths lengths(recordLength);
  std::vector<char> buffer(1 << 16);
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
    lengths.add(buffer.data(), got);
  if (std::ferror(file.get())) {
    *error = "cannot read the data file " + path;
    return false;
  }
  lengths.finish();
  Finding f;
  f.severity = Severity::Warning;
  f.kind = "data";
  f.subject = "data " + path;
  f.layout = layoutTag;
  if (lengths.lines() == 0) {
    f.text = "the data file holds no record";
  } else if (lengths.wrong() > 0) {
    f.text = std::to_string(lengths.wrong()) + " of " + std::to_string(lengths.lines()) +
             (lengths.lines() == 1 ? " line" : " lines") +
             (lengths.wrong() == 1 ? " is" : " are") + " not " +
             std::to_string(recordLength) + " characters long, the record length of layout " +
             layoutTag + ": line";
    if (lengths.named().size() > 1) f.text += "s";
    for (size_t i = 0; i < lengths.named().size(); ++i) {
      const auto& line = lengths.named()[i];
      f.text += (i == 0 ? " " : ", ") + std::to_string(line.first) + " (" +
                std::to_string(line.second) + ")";
    }
    if (lengths.wrong() > static_cast<long long>(lengths.named().size())) f.text += ", ...";
    f.notes.push_back({0, 0, "a short line reads as blanks where it ends"});
  } else {
    return true;
  }
  findings->push_back(std::move(f));
  return true;
}

}  // namespace quillark_cli
