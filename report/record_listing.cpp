#include "report/record_listing.h"

#include <atomic>

namespace quillark {

namespace {

std::atomic<bool> g_sweepAllowed{true};

}  // namespace

void allowFailureSweep(bool allowed) { g_sweepAllowed.store(allowed); }

std::string folderOf(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) return ".";
  // A name in a root folder ("/x", "C:\\x"): the root itself.
  if (separator == 0 || (separator == 2 && path[1] == ':')) return path.substr(0, separator + 1);
  return path.substr(0, separator);
}

namespace record_listing {

bool sweepAllowed() { return g_sweepAllowed.load(); }

}  // namespace record_listing

}  // namespace quillark
