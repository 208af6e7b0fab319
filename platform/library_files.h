// The file names under which the product library and the edit engine are
// loaded: bare names, so that the platform's library search decides which
// file is used.  The engine's name is also part of the load failure text.
#ifndef QUILLARK_PLATFORM_LIBRARY_FILES_H_
#define QUILLARK_PLATFORM_LIBRARY_FILES_H_

namespace quillark {
namespace platform {

#if defined(_WIN32)
inline constexpr char kEngineLibraryFile[] = "ORVEN50.dll";
inline constexpr char kQuillarkLibraryFile[] = "quillark.dll";
#else
inline constexpr char kEngineLibraryFile[] = "libORVEN50.so";
inline constexpr char kQuillarkLibraryFile[] = "libquillark.so";
#endif

}  // namespace platform
}  // namespace quillark

#endif  // QUILLARK_PLATFORM_LIBRARY_FILES_H_
