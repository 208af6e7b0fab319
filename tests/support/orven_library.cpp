#include "support/orven_library.h"

#include "platform/platform.h"

namespace testing_support {

namespace platform = quillark::platform;

namespace {
template <typename Fn>
void resolve(void* module, const char* name, Fn* slot,
             std::vector<std::string>* missing) {
  *slot = reinterpret_cast<Fn>(platform::findSymbol(module, name));
  if (*slot == nullptr) missing->push_back(name);
}
}  // namespace

OrvenLibrary::OrvenLibrary(const char* file) {
  module_ = platform::loadModule(file);
  if (module_ == nullptr) return;
#define ORVEN_FUNCTION(name, params, argBytes) resolve(module_, #name, &name, &missing_);
#include "orven50/orven50_functions.h"
#undef ORVEN_FUNCTION
  resolve(module_, "Orven_TestControl", &Orven_TestControl, &missing_);
}

OrvenLibrary::~OrvenLibrary() { platform::freeModule(module_); }

std::vector<std::string> OrvenLibrary::errors(int handle) const {
  std::vector<std::string> texts;
  int count = 0;
  if (Edit_GetEngineErrorsCount == nullptr ||
      Edit_GetEngineErrorsCount(handle, &count) != 0)
    return texts;
  for (int i = 1; i <= count; ++i) {
    char buffer[1000] = {0};
    if (Edit_GetEngineErrorByIndex(handle, i, buffer, sizeof buffer) == 0)
      texts.push_back(buffer);
  }
  return texts;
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

int OrvenLibrary::openHandles() const {
  if (Orven_TestControl == nullptr) return -1;
  return Orven_TestControl(ORVEN_TEST_OPEN_HANDLES, nullptr, 0, nullptr);
}

}  // namespace testing_support
