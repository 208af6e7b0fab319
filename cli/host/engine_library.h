// EngineLibrary: the edit engine ORVEN50 loaded by its bare name, as any
// host of the engine loads it, with each of its 65 functions resolved into a
// member of the same name and the engine's own calling convention.  The
// command line uses it to ask the engine what the product library's messages
// leave out (why a metafile was refused, what is wrong with an edit); it
// never reaches the engine's private sources.  The library is released when
// the object goes.
#ifndef QUILLARK_CLI_HOST_ENGINE_LIBRARY_H_
#define QUILLARK_CLI_HOST_ENGINE_LIBRARY_H_

#include <string>
#include <vector>

#include "orven50/orven50.h"
#include "platform/library_files.h"

namespace quillark_host {

class EngineLibrary {
 public:
  // Loads `file` and resolves every function; missing() names those the
  // library does not export.
  explicit EngineLibrary(const char* file = quillark::platform::kEngineLibraryFile);
  ~EngineLibrary();
  EngineLibrary(const EngineLibrary&) = delete;
  EngineLibrary& operator=(const EngineLibrary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  // True when the library loaded and exports all 65 functions.
  bool complete() const { return loaded() && missing_.empty(); }
  const std::vector<std::string>& missing() const { return missing_; }

  // The engine's pending error texts, in order (none when it cannot say).
  std::vector<std::string> errors(int handle = -1) const;

#define ORVEN_FUNCTION(name, params, argBytes) int(ORVEN_CALL* name) params = nullptr;
#include "orven50/orven50_functions.h"
#undef ORVEN_FUNCTION

 protected:
  // The address exported under `name`, or null; a missing one is noted.
  void* resolve(const char* name);

 private:
  void* module_ = nullptr;
  std::vector<std::string> missing_;
};

// Opens `metafilePath` with the engine.  On success *handle is the open
// handle (the caller closes it with Edit_Exit) and the result is "";
// otherwise *handle is -1 and the result is why: the engine's error texts
// joined by "; " (all of them: one per missing table, say).
std::string openMetafile(const EngineLibrary& engine, const std::string& metafilePath,
                         int* handle);

// Why the engine refuses to open `metafilePath`, as openMetafile says it, or
// "" when it opens the file after all; the handle it opened is closed again.
std::string metafileRefusal(const EngineLibrary& engine, const std::string& metafilePath);

}  // namespace quillark_host

#endif  // QUILLARK_CLI_HOST_ENGINE_LIBRARY_H_
