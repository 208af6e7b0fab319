// OrvenLibrary: the edit engine loaded by name, as a test sees it: the host
// loader of the 65 functions (each a member of the same name, called through
// the exported entry point with the engine's own calling convention) plus the
// test hook.  The library is released when the object goes.
#ifndef QUILLARK_TESTS_SUPPORT_ORVEN_LIBRARY_H_
#define QUILLARK_TESTS_SUPPORT_ORVEN_LIBRARY_H_

#include "cli/host/engine_library.h"
#include "orven50/orven50.h"
#include "platform/library_files.h"

namespace testing_support {

class OrvenLibrary : public quillark_host::EngineLibrary {
 public:
  // Loads `file` (the engine's bare name by default) and resolves every
  // function and the test hook; missing() tells which were missing.
  explicit OrvenLibrary(const char* file = quillark::platform::kEngineLibraryFile);

  // Removes every injected fault and zeroes the call counts.
  void resetFaults() const;
  // Calls of `name` since the last reset (every function when null).
  int callCount(const char* name) const;
  // Metafile handles open in the process, whoever opened them.
  int openHandles() const;

  int(ORVEN_CALL* Orven_TestControl)(int, const char*, int, const char*) = nullptr;
};

}  // namespace testing_support

#endif  // QUILLARK_TESTS_SUPPORT_ORVEN_LIBRARY_H_
