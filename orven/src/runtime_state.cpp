#include "runtime_state.h"

#include <cstring>

namespace orven {

void destroyEditRuntime(EditRuntime* runtime) {
  if (runtime == nullptr) return;
  // A callback closed the handle from inside one of our calls: that call
  // still walks the runtime, so it frees it on its way out.
  if (runtime->busy > 0) {
    runtime->closed = true;
    return;
  }
  delete runtime;
}

EditRuntime& runtimeOf(Session* session) {
  if (session->runtime == nullptr) session->runtime = new EditRuntime();
  return *session->runtime;
}

LoadedSet* findLoadedSet(EditRuntime& runtime, const char* setTag,
                         const char* layoutTag) {
  for (auto& set : runtime.sets) {
    // strcmp: std::string's compare with a C text measures the text first.
    if (std::strcmp(set->setTag.c_str(), setTag) == 0 &&
        std::strcmp(set->layout.tag.c_str(), layoutTag) == 0)
      return set.get();
  }
  return nullptr;
}

BusyScope::~BusyScope() {
  if (--runtime_->busy == 0 && runtime_->closed) delete runtime_;
}

}  // namespace orven
