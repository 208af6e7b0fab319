#include "support/open_descriptors.h"

#include <filesystem>
#include <system_error>

namespace testing_support {

int openDescriptors() {
  // Linux lists them in /proc; the listing holds one descriptor of its own,
  // in every count alike.
  std::error_code ec;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
       it.increment(ec))
    ++count;
  return ec ? -1 : count;
}

}  // namespace testing_support
