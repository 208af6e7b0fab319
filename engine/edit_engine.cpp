#include "engine/edit_engine.h"

#include <stdexcept>
#include <string>

#include "platform/library_files.h"

namespace quillark {

namespace {

// Resolves one export into its typed slot; returns false when it is missing.
template <typename Fn>
bool resolve(platform::ModuleHandle library, const char* name, Fn* slot) {
  *slot = reinterpret_cast<Fn>(platform::findSymbol(library, name));
  return *slot != nullptr;
}

}  // namespace

const char* engineLoadFailureText() {
  static const std::string text =
      std::string("Failure to load library ") + platform::kEngineLibraryFile;
  return text.c_str();
}

EditEngine::EditEngine() {
  if (!load()) throw std::runtime_error(engineLoadFailureText());
}

EditEngine::~EditEngine() {
  if (libraryHandle_ != nullptr) {
    closeMetafile();
    platform::freeModule(libraryHandle_);
    libraryHandle_ = nullptr;
  }
}

bool EditEngine::load() {
  libraryHandle_ = platform::loadModule(platform::kEngineLibraryFile);
  if (libraryHandle_ == nullptr) return false;
  // Every name is tried, so that the table is the same whatever is missing.
  bool complete = true;
#define ORVEN_FUNCTION(name, params, argBytes) \
  complete = resolve(libraryHandle_, #name, &functions.name) && complete;
#include "orven50/orven50_functions.h"
#undef ORVEN_FUNCTION
  if (!complete) {
    platform::freeModule(libraryHandle_);
    libraryHandle_ = nullptr;
    functions = EngineFunctions();
    return false;
  }
  return true;
}

int EditEngine::openMetafile(const std::string& path, int* version) {
  // The earlier handle would otherwise be overwritten and never closed.
  closeMetafile();
  char t_mf_error[100] = {0};
  int rc = functions.Edit_Initialize(&metafileHandle_, path.c_str(), t_mf_error,
                                     sizeof t_mf_error, version);
  if (rc != 0) {
    metafileHandle_ = -1;
    return -1;
  }
  return 0;
}

int EditEngine::closeMetafile() {
  int result = 0;
  if (metafileHandle_ >= 0) {
    if (functions.Edit_Exit(metafileHandle_) == 0)
      metafileHandle_ = -1;
    else
      result = -1;
  }
  return result;
}

}  // namespace quillark
