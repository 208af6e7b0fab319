// EditEngine: the binding to the ORVEN50 edit-engine library.
//
// Construction loads the library by its bare name and resolves all 65
// functions into `functions`; when the library or any one function is
// missing, the library is released again and construction throws
// std::runtime_error("Failure to load library <file name>").  An EditEngine
// therefore always has a complete table.  Destruction closes the binding's
// own metafile (if open) and releases the library.
//
// The binding keeps one metafile handle of its own (OpenMetafile and
// CloseMetafile of the host interface); every run opens its own handle and
// calls `functions` directly with it.  Used on the host's calling thread only.
#ifndef QUILLARK_ENGINE_EDIT_ENGINE_H_
#define QUILLARK_ENGINE_EDIT_ENGINE_H_

#include <string>

#include "engine/engine_functions.h"
#include "platform/platform.h"

namespace quillark {

class EditEngine {
 public:
  EditEngine();
  ~EditEngine();
  EditEngine(const EditEngine&) = delete;
  EditEngine& operator=(const EditEngine&) = delete;

  // Opens `path` through the engine under the binding's handle.  0 on
  // success; -1 when the engine refuses it (its error text is dropped and
  // metafilePath keeps its value).  An open metafile is not closed first.
  int openMetafile(const std::string& path, int* version);

  // Closes the binding's metafile.  0 when none was open (no engine call is
  // made) or the engine closed it; -1 when the engine refused, in which case
  // the handle is kept so that a later call tries again.  metafilePath is
  // emptied in every case.
  int closeMetafile();

  int metafileHandle() const { return metafileHandle_; }
  const std::string& metafilePath() const { return metafilePath_; }

  // The engine's functions; every entry is set.
  EngineFunctions functions;

 private:
  // Loads the library and fills the table; on any missing name releases
  // the library and returns false.
  bool load();

  int metafileHandle_ = -1;
  std::string metafilePath_;
  platform::ModuleHandle libraryHandle_ = nullptr;
};

// Text of the exception thrown when the engine cannot be loaded.
const char* engineLoadFailureText();

}  // namespace quillark

#endif  // QUILLARK_ENGINE_EDIT_ENGINE_H_
