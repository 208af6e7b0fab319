#include "cli/reports/output_file.h"

#include <cerrno>
#include <cstring>

#include "platform/console.h"

namespace quillark_cli {

namespace {
constexpr size_t kBufferSize = 1 << 16;
}

OutputFile::~OutputFile() {
  if (file_ != nullptr) close();
}

bool OutputFile::open(const std::string& path, std::string* error) {
  path_ = path == "-" ? "standard output" : path;
  error_.clear();
  if (path == "-") {
    // Text mode would turn every line end into CR LF.
    quillark::platform::setBinaryMode(stdout, true);
    file_ = stdout;
    isStdout_ = true;
    return true;
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ != nullptr) return true;
  failed("cannot create");
  if (error != nullptr) *error = error_;
  return false;
}

void OutputFile::write(std::string_view bytes) {
  buffer_.append(bytes.data(), bytes.size());
  if (buffer_.size() >= kBufferSize) flush();
}

void OutputFile::flush() {
  if (file_ != nullptr && error_.empty() && !buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    failed("cannot write");
  buffer_.clear();
}

bool OutputFile::close() {
  if (file_ == nullptr) return error_.empty();
  flush();
  const int rc = isStdout_ ? std::fflush(file_) : std::fclose(file_);
  file_ = nullptr;
  if (rc != 0) failed("cannot write");
  return error_.empty();
}

void OutputFile::failed(const char* what) {
  if (error_.empty()) error_ = std::string(what) + " " + path_ + ": " + std::strerror(errno);
}

}  // namespace quillark_cli
