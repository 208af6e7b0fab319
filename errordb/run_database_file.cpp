#include "errordb/run_database_file.h"

#include <cstdint>

#include "platform/platform.h"

namespace quillark {

namespace {

// SQLite's own files beside a database: a journal left by a killed writer
// would otherwise be played back into the next file of that name.
void removeWithSideFiles(const std::string& path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    platform::removeFile(path + suffix);
}

}  // namespace

std::string errorDatabaseFolder(const std::string& executableFolder) {
  const char sep = platform::pathSeparator();
  return executableFolder + sep + "ORVEN Databases" + sep;
}

RunDatabaseFile::~RunDatabaseFile() { discard(); }

bool RunDatabaseFile::prepare(const std::string& folder) {
  final_ = folder + "errors.db";
  temporary_ = final_ + ".new";
  if (!platform::canReplace(final_)) return false;
  pending_ = true;
  removeWithSideFiles(temporary_);
  // Whatever still stands at the temporary name (a folder, a file that
  // cannot be removed) would be opened as the new database.
  std::uint64_t size = 0;
  return !platform::fileSize(temporary_.c_str(), &size);
}

bool RunDatabaseFile::keep() {
  // The old file's side files belong to the file being replaced.
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    platform::removeFile(final_ + suffix);
  if (!platform::replaceFile(temporary_, final_)) return false;
  pending_ = false;
  return true;
}

void RunDatabaseFile::discard() {
  if (!pending_) return;
  removeWithSideFiles(temporary_);
  pending_ = false;
}

}  // namespace quillark
