/*
 * Gives the fuzz targets a scratch folder for the process, helpers for whole files, and one way to
 * stop with a report. The folder is created on the first call of scratchFolder(), and its path
 * ends in a slash so that callers append a file name directly. A failed write ends in fail(), a
 * failed read returns false and a failed removal is ignored. fail() aborts, so static destructors
 * do not run.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quillark_fuzz {

namespace fs = std::filesystem;

namespace {

// Removes the scratch folder when the process ends normally; a crash keeps
// it, with the files of the input that caused it.
struct ScratchFolder {
  ScratchFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    path = (base / ("quillark-fuzz-" + std::to_string(getpid()))).string();
    // Clears a leftover folder of the same process number; create_directories returns false for a
    // folder that already exists, which would abort below.
    fs::remove_all(path, ec);
    if (!fs::create_directories(path, ec)) {
      std::fprintf(stderr, "fuzz: cannot create the folder %s: %s\n", path.c_str(),
                   ec.message().c_str());
      std::abort();
    }
    path += '/';
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace

const std::string& scratchFolder() {
  static const ScratchFolder folder;
  return folder.path;
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so the test also catches a write that fails only then.
  out.close();
  if (!out) fail("writing the file " + path, "");
}

bool readFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(), so an empty file reads as true with empty
  // bytes.
  return !in.bad();
}

void removeFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

void fail(const std::string& what, std::string_view saw, std::size_t around) {
  constexpr std::size_t kShown = 4096;
  // Starts 1024 bytes before the point of interest: around = 5000 gives from = 3976, and up to
  // 1024 gives 0. The min keeps substr from throwing when around lies beyond the text.
  const std::size_t from = around > kShown / 4 ? std::min(around - kShown / 4, saw.size()) : 0;
  std::string shown = from > 0 ? "... (from byte " + std::to_string(from) + ")\n" : "";
  for (char c : saw.substr(from, kShown)) {
    const unsigned char u = static_cast<unsigned char>(c);
    // The backslash is escaped too, so a shown \x always marks an escaped byte.
    if (c == '\n' || (u >= 0x20 && u < 0x7f && c != '\\')) {
      shown += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", u);
      shown += escape;
    }
  }
  if (saw.size() > from + kShown) shown += "\n... (" + std::to_string(saw.size()) + " bytes in all)";
  std::fprintf(stderr, "fuzz: %s\n--- saw:\n%s\n---\n", what.c_str(), shown.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace quillark_fuzz
