#include "cli/terminal/stdout_aside.h"

#include <cerrno>
#include <cstdio>

#include "platform/console.h"
#include "platform/platform.h"

namespace platform = quillark::platform;

namespace quillark_cli {

StdoutAside::StdoutAside() {
  std::fflush(stdout);
  capture_ = platform::createTemporaryFile(&path_);
  if (capture_ < 0) return;
  // Where the system allows it the name goes at once, so that a run that
  // is killed leaves no file behind; the descriptor keeps the data.
  if (platform::removeFile(path_)) path_.clear();
  saved_ = platform::duplicateDescriptor(platform::descriptorOf(stdout));
  if (saved_ < 0 || !platform::redirectDescriptor(capture_, platform::descriptorOf(stdout))) {
    platform::closeDescriptor(saved_);
    saved_ = -1;
  }
}

StdoutAside::~StdoutAside() { restore(nullptr); }

void StdoutAside::restore(std::FILE* destination) {
  if (capture_ < 0) return;
  if (saved_ >= 0) {
    std::fflush(stdout);
    platform::redirectDescriptor(saved_, platform::descriptorOf(stdout));
    platform::closeDescriptor(saved_);
    saved_ = -1;
  }
  std::FILE* captured = platform::streamOf(capture_, "rb");
  if (captured == nullptr) {
    platform::closeDescriptor(capture_);
  } else {
    std::rewind(captured);
    if (destination != nullptr) copyStream(captured, destination);
    std::fclose(captured);
  }
  capture_ = -1;
  if (!path_.empty()) platform::removeFile(path_);
}

bool copyFileTo(const std::string& path, std::FILE* destination,
                const std::string& name, const std::string& shownAs) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  bool ok = copyStream(in, destination, name, shownAs);
  int error = errno;
  std::fclose(in);
  errno = error;
  return ok;
}

bool copyStream(std::FILE* in, std::FILE* destination, const std::string& name,
                const std::string& shownAs) {
  std::string buffer(65536, '\0');
  size_t n;
  bool ok = true;
  bool first = true;
  while (ok && (n = std::fread(&buffer[0], 1, buffer.size(), in)) > 0) {
    std::string chunk(buffer, 0, n);
    if (first && !name.empty()) {
      size_t at = chunk.find(name);
      if (at != std::string::npos && at < chunk.find('\n')) chunk.replace(at, name.size(), shownAs);
    }
    first = false;
    ok = std::fwrite(chunk.data(), 1, chunk.size(), destination) == chunk.size();
  }
  ok = ok && !std::ferror(in);
  if (std::fflush(destination) != 0) ok = false;
  return ok;
}

}  // namespace quillark_cli
