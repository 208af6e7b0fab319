#include "cli/host/engine_library.h"

#include "platform/platform.h"

namespace quillark_host {

namespace platform = quillark::platform;

EngineLibrary::EngineLibrary(const char* file) {
  module_ = platform::loadModule(file);
  if (module_ == nullptr) return;
#define ORVEN_FUNCTION(name, params, argBytes) \
  name = reinterpret_cast<decltype(name)>(resolve(#name));
#include "orven50/orven50_functions.h"
#undef ORVEN_FUNCTION
}

EngineLibrary::~EngineLibrary() { platform::freeModule(module_); }

void* EngineLibrary::resolve(const char* name) {
  void* address = platform::findSymbol(module_, name);
  if (address == nullptr) missing_.push_back(name);
  return address;
}

std::vector<std::string> EngineLibrary::errors(int handle) const {
  std::vector<std::string> texts;
  int count = 0;
  if (Edit_GetEngineErrorsCount == nullptr || Edit_GetEngineErrorByIndex == nullptr ||
      Edit_GetEngineErrorsCount(handle, &count) != 0)
    return texts;
  for (int i = 1; i <= count; ++i) {
    char buffer[1000] = {0};
    if (Edit_GetEngineErrorByIndex(handle, i, buffer, sizeof buffer) == 0)
      texts.push_back(buffer);
  }
  return texts;
}

std::string openMetafile(const EngineLibrary& engine, const std::string& metafilePath,
                         int* handle) {
  *handle = -1;
  if (!engine.complete())
    return std::string("the engine ") + quillark::platform::kEngineLibraryFile +
           " could not be loaded";
  int version = 0;
  char error[1000] = {0};
  int opened = -1;
  if (engine.Edit_Initialize(&opened, metafilePath.c_str(), error, sizeof error,
                             &version) == 0) {
    *handle = opened;
    return "";
  }
  // The pending texts hold every reason (one per missing table); the buffer
  // only the first.
  std::string reasons;
  for (const std::string& text : engine.errors()) {
    if (!reasons.empty()) reasons += "; ";
    reasons += text;
  }
  if (reasons.empty()) reasons = error[0] != '\0' ? error : "the engine gives no reason";
  return reasons;
}

std::string metafileRefusal(const EngineLibrary& engine, const std::string& metafilePath) {
  int handle = -1;
  std::string reason = openMetafile(engine, metafilePath, &handle);
  if (handle >= 0) engine.Edit_Exit(handle);
  return reason;
}

}  // namespace quillark_host
