#include "support/open_descriptors.h"

#include <windows.h>

#include <cstdint>

namespace testing_support {

int openDescriptors() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0)
    return static_cast<int>(count);
  // Wine answers 0 whatever is open: ask about each handle value instead.
  // Handles are multiples of four given out lowest free first, so the open
  // ones sit together at the bottom; a long run of free values ends them.
  constexpr int kFreeRunThatEnds = 256;
  int open = 0;
  int freeRun = 0;
  for (std::uintptr_t value = 4; freeRun < kFreeRunThatEnds; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
      ++open;
      freeRun = 0;
    } else {
      ++freeRun;
    }
  }
  return open;
}

}  // namespace testing_support
