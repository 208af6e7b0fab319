#include "layer/run_log.h"

#include "platform/platform.h"

namespace quillark {

std::string executableDirectory() {
  std::string path = platform::executablePath();
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return std::string();
  return path.substr(0, cut + 1);
}

std::string runLogPath(const std::string& runFolder) {
  return runFolder + platform::pathSeparator() + "edits_log.txt";
}

}  // namespace quillark
