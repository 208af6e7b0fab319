// QuillarkLibrary: the product library loaded by name, exactly as a host
// loads it (the command line and the tests both do), with each of the
// twelve exports resolved into a member of the same name and the host
// interface's own pointer types, so that calls go through the exported
// entry points (__stdcall on win32).
#ifndef QUILLARK_CLI_HOST_QUILLARK_LIBRARY_H_
#define QUILLARK_CLI_HOST_QUILLARK_LIBRARY_H_

#include <string>
#include <vector>

#include "platform/library_files.h"
#include "quillark.h"

// Each export as (ordinal, name).
#define QUILLARK_EXPORTS(X)                                                 \
  X(1, GetLibraryVersion) X(2, OpenMetafile) X(3, CloseMetafile)           \
  X(4, GetORVENRunStatus) X(5, HaltORVEN) X(6, RunORVEN)                   \
  X(7, GetErrorMessageCount) X(8, GetErrorMessage) X(9, WriteEditsReport)  \
  X(10, Initialize_API) X(11, Uninitialize_API) X(12, SetRunFolder)

namespace quillark_host {

class QuillarkLibrary {
 public:
  explicit QuillarkLibrary(const char* file = quillark::platform::kQuillarkLibraryFile);
  ~QuillarkLibrary();
  QuillarkLibrary(const QuillarkLibrary&) = delete;
  QuillarkLibrary& operator=(const QuillarkLibrary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  const std::vector<std::string>& missing() const { return missing_; }
  // The address exported under `name`, or null.
  void* byName(const char* name) const;
  // The address exported under `ordinal`; null where the platform has no
  // ordinals.
  void* byOrdinal(int ordinal) const;

  // All messages of the last call, in order.
  std::vector<std::string> messages() const;

#define QL_MEMBER(ordinal, name) decltype(&::name) name = nullptr;
  QUILLARK_EXPORTS(QL_MEMBER)
#undef QL_MEMBER

 private:
  void* module_ = nullptr;
  std::vector<std::string> missing_;
};

// A zero-initialised report request.
ReportOptions noReports();

}  // namespace quillark_host

#endif  // QUILLARK_CLI_HOST_QUILLARK_LIBRARY_H_
