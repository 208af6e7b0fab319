// What the fuzz targets share: a scratch folder of the process, the files an
// input becomes, and the one way a target reports a broken promise (it
// prints what it saw and aborts, which libFuzzer keeps as a crash with the
// input that caused it).
#ifndef QUILLARK_FUZZ_FUZZ_SUPPORT_H_
#define QUILLARK_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillark_fuzz {

// A folder of this process under the system's temporary folder, created on
// the first call and emptied when the process ends normally; ends with a
// separator.  Aborts when it cannot be made: a target without its folder
// would test nothing.
const std::string& scratchFolder();

// Writes `bytes` to `path`, replacing the file.  Aborts when it cannot,
// since every later check would then be about the wrong file.
void writeFile(const std::string& path, std::string_view bytes);

// The whole file at `path`; false when it cannot be read (it does not exist).
bool readFile(const std::string& path, std::string* bytes);

// Removes the file at `path` if there is one.
void removeFile(const std::string& path);

// The input as text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Reports a broken promise: `what` failed, `saw` is what the target saw
// (printed with its unprintable bytes escaped, a few kilobytes of it from
// a little before byte `around`).
[[noreturn]] void fail(const std::string& what, std::string_view saw,
                       std::size_t around = 0);

}  // namespace quillark_fuzz

#endif  // QUILLARK_FUZZ_FUZZ_SUPPORT_H_
