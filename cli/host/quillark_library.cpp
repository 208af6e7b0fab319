#include "cli/host/quillark_library.h"

#include "platform/platform.h"

namespace quillark_host {

namespace platform = quillark::platform;

QuillarkLibrary::QuillarkLibrary(const char* file) {
  module_ = platform::loadModule(file);
  if (module_ == nullptr) return;
#define QL_RESOLVE(ordinal, name)                                         \
  name = reinterpret_cast<decltype(name)>(platform::findSymbol(module_, #name)); \
  if (name == nullptr) missing_.push_back(#name);
  QUILLARK_EXPORTS(QL_RESOLVE)
#undef QL_RESOLVE
}

QuillarkLibrary::~QuillarkLibrary() { platform::freeModule(module_); }

void* QuillarkLibrary::byName(const char* name) const {
  return platform::findSymbol(module_, name);
}

void* QuillarkLibrary::byOrdinal(int ordinal) const {
  return platform::findOrdinal(module_, ordinal);
}

std::vector<std::string> QuillarkLibrary::messages() const {
  std::vector<std::string> texts;
  int count = GetErrorMessageCount();
  for (int i = 0; i < count; ++i) {
    char buffer[2000];
    if (GetErrorMessage(i, buffer, sizeof buffer) == 0) texts.push_back(buffer);
  }
  return texts;
}

ReportOptions noReports() {
  ReportOptions options = {};
  options.reportSelection = QUILLARK_SELECT_NONE;
  return options;
}

}  // namespace quillark_host
