// OrvenLibrary: the edit engine loaded by name, as a test sees it.  Every one
// of the 65 functions and the test hook is resolved into a member of the same
// name, so a test calls lib.Edit_Initialize(...) through the exported entry
// point with the engine's own calling convention.  The library is released
// when the object goes.
#ifndef QUILLARK_TESTS_SUPPORT_ORVEN_LIBRARY_H_
#define QUILLARK_TESTS_SUPPORT_ORVEN_LIBRARY_H_

#include <string>
#include <vector>

#include "orven50/orven50.h"
#include "platform/library_files.h"

namespace testing_support {

class OrvenLibrary {
 public:
  // Loads `file` (the engine's bare name by default) and resolves every
  // function; names() tells which were missing.
  explicit OrvenLibrary(const char* file = quillark::platform::kEngineLibraryFile);
  ~OrvenLibrary();
  OrvenLibrary(const OrvenLibrary&) = delete;
  OrvenLibrary& operator=(const OrvenLibrary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  // Names of the functions the library does not export.
  const std::vector<std::string>& missing() const { return missing_; }

  // Pending error texts of the engine, in order.
  std::vector<std::string> errors(int handle = -1) const;
  // Removes every injected fault and zeroes the call counts.
  void resetFaults() const;
  // Calls of `name` since the last reset (every function when null).
  int callCount(const char* name) const;
  // Metafile handles open in the process, whoever opened them.
  int openHandles() const;

#define ORVEN_FUNCTION(name, params, argBytes) int(ORVEN_CALL* name) params = nullptr;
#include "orven50/orven50_functions.h"
#undef ORVEN_FUNCTION
  int(ORVEN_CALL* Orven_TestControl)(int, const char*, int, const char*) = nullptr;

 private:
  void* module_ = nullptr;
  std::vector<std::string> missing_;
};

}  // namespace testing_support

#endif  // QUILLARK_TESTS_SUPPORT_ORVEN_LIBRARY_H_
