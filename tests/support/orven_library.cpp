/*
 * Looks up the test hook once the engine is loaded, and puts fault resets and call counts through
 * it.
 */
#include "support/orven_library.h"

namespace testing_support {

OrvenLibrary::OrvenLibrary(const char* file) : EngineLibrary(file) {
  // A failed load leaves the hook null, which both methods below check before calling.
  if (!loaded()) return;
  Orven_TestControl =
      reinterpret_cast<decltype(Orven_TestControl)>(resolve("Orven_TestControl"));
}

void OrvenLibrary::resetFaults() const {
  if (Orven_TestControl == nullptr) return;
  Orven_TestControl(ORVEN_TEST_CLEAR, nullptr, 0, nullptr);
  Orven_TestControl(ORVEN_TEST_RESET_COUNTS, nullptr, 0, nullptr);
}

int OrvenLibrary::callCount(const char* name) const {
  if (Orven_TestControl == nullptr) return -1;
  return Orven_TestControl(ORVEN_TEST_CALL_COUNT, name, 0, nullptr);
}

}  // namespace testing_support
