#include "cli/commands/run_folder.h"

#include <cerrno>
#include <cstring>

#include "cli/host/engine_library.h"
#include "platform/console.h"
#include "platform/library_files.h"
#include "platform/platform.h"
#include "platform/system_reason.h"

namespace quillark_cli {

namespace platform = quillark::platform;

namespace {

bool isSeparator(char c) { return c == '/' || (platform::kWindows && c == '\\'); }

// An absolute `path` with its "." and ".." parts folded and no closing
// separator, as a shell's cd spells the folder it went to (a root keeps
// its separator).  Windows' own full path has them folded already.
std::string folded(std::string path) {
  if (platform::kWindows) {
    while (path.size() > 3 && isSeparator(path.back())) path.pop_back();
    return path;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (!folder.empty() && isSeparator(folder.back())) return folder + name;
  return folder + platform::pathSeparator() + name;
}

bool contains(const std::vector<std::string>& texts, const char* text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

// " PATH: REASON", or " PATH" when the system no longer refuses it.
std::string pathAndReason(const std::string& path, const std::string& reason) {
  return " " + path + (reason.empty() ? "" : ": " + reason);
}

// Where the error database could not be made, and why: its folder, the
// previous file that a new one must replace, or the new file beside it.
std::string databaseReason(const RunFolderFiles& f) {
  if (!platform::isDirectory(f.databaseFolder)) {
    std::string reason = platform::writeRefusal(f.databaseFolder);
    // A file in the folder's place: mkdir finds it there, a file cannot
    // be made inside it.
    if (reason.empty()) reason = platform::writeRefusal(joined(f.databaseFolder, "errors.db"));
    return pathAndReason(f.databaseFolder, reason);
  }
  if (platform::isDirectory(f.database))
    return pathAndReason(f.database, platform::writeRefusal(f.database));
  const std::string fresh = f.database + ".new";
  std::string reason = platform::writeRefusal(fresh);
  if (!reason.empty() || platform::isDirectory(fresh)) return pathAndReason(fresh, reason);
  return pathAndReason(f.database, platform::writeRefusal(f.database));
}

}  // namespace

RunFolderFiles runFolderFiles(const std::string& dir) {
  RunFolderFiles f;
  const std::string absolute = platform::absolutePath(dir.empty() ? "." : dir);
  if (absolute.empty()) return f;
  f.folder = folded(absolute);
  f.runLog = joined(f.folder, "edits_log.txt");
  f.lock = joined(f.folder, "edits_run.lock");
  f.databaseFolder = joined(f.folder, "ORVEN Databases");
  f.database = joined(f.databaseFolder, "errors.db");
  return f;
}

bool runLogOpened(const std::vector<std::string>& messages) {
  // Each of these ends a run before its log is opened, or says the log
  // could not be.
  static const char* const kNoLog[] = {
      "Could not open run log.", "Another run is using the error database.",
      "Could not find the folder of the host executable.",
      "Could not run ORVEN.  EditEngine did not load properly.", "Metafile path is NULL.",
      "Layout tag is NULL.", "Edit set tag is NULL.", "Edit set tag list is NULL.",
      "Identifier tag list is NULL.", "Sorted identifier tag list is NULL.",
      "Edit option list is NULL."};
  for (const char* text : kNoLog)
    if (contains(messages, text)) return false;
  return true;
}

std::vector<std::string> withFileReasons(const std::vector<std::string>& messages,
                                         const RunFolderFiles& files) {
  std::vector<std::string> out;
  for (const std::string& m : messages) {
    if (m == "Could not open run log.")
      out.push_back(m + pathAndReason(files.runLog, platform::writeRefusal(files.runLog)));
    else if (m == "Could not create error database.")
      out.push_back(m + databaseReason(files));
    else if (m == "Another run is using the error database.")
      out.push_back(m + " " + files.lock + " is locked by another run");
    else
      out.push_back(m);
  }
  return out;
}

std::vector<std::string> withEngineReason(const std::vector<std::string>& messages,
                                          const quillark_host::QuillarkLibrary& lib) {
  const std::string failure = std::string("Failure to load library ") + platform::kEngineLibraryFile;
  std::string where, engineFile;
  const std::string library = platform::modulePathOf(lib.byName("Initialize_API"));
  if (platform::kWindows) {
    // The library loads the engine by bare name, from the folder of the
    // program and the system's search path; so does this question.
    where = "in the folder of the program, the system folders and PATH";
    engineFile = platform::kEngineLibraryFile;
  } else {
    const size_t cut = library.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : library.substr(0, cut);
    where = "beside " + library;
    engineFile = joined(folder, platform::kEngineLibraryFile);
  }
  std::string reason = platform::loadRefusal(engineFile);
  if (reason.empty()) {
    // It loads: then it lacks functions the library needs.
    const quillark_host::EngineLibrary engine(engineFile.c_str());
    for (const std::string& name : engine.missing())
      reason += (reason.empty() ? "it lacks " : ", ") + name;
  }
  std::vector<std::string> out;
  for (const std::string& m : messages)
    out.push_back(m == failure ? m + " (looked " + where + (reason.empty() ? "" : ": " + reason) + ")"
                               : m);
  return out;
}

SpooledInput::~SpooledInput() {
  if (!path_.empty()) platform::removeFile(path_);
}

bool SpooledInput::fill(std::FILE* input, const std::string& folder, std::string* error) {
  if (!platform::createDirectory(folder)) {
    *error = "cannot create " + folder + ": " + platform::writeRefusal(folder);
    return false;
  }
  std::string path;
  const int fd = platform::createTemporaryFileIn(folder, &path);
  if (fd < 0) {
    *error = "cannot create a file in " + folder + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  std::FILE* out = platform::streamOf(fd, "wb");
  if (out == nullptr) {
    platform::closeDescriptor(fd);
    *error = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  platform::setBinaryMode(input, true);
  char buffer[1 << 16];
  bool written = true;
  size_t n;
  while (written && (n = std::fread(buffer, 1, sizeof buffer, input)) > 0)
    written = std::fwrite(buffer, 1, n, out) == n;
  const bool readFailed = std::ferror(input) != 0;
  const int writeErrno = errno;
  const bool closed = std::fclose(out) == 0;
  if (readFailed) {
    *error = "cannot read standard input: " + std::string(std::strerror(errno));
    return false;
  }
  if (!written || !closed) {
    *error = "cannot write " + path_ + ": " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

}  // namespace quillark_cli
