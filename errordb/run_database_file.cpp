#include "errordb/run_database_file.h"

#include <cstdint>

#include "platform/platform.h"

namespace quillark {

namespace {

// SQLite's own files beside a database: a journal left by a killed writer
// would otherwise be played back into the next file of that name.  True
// when none of them is left.
bool removeSideFiles(const std::string& path) {
  bool removed = true;
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    removed = platform::removeFile(path + suffix) && removed;
  return removed;
}

bool removeWithSideFiles(const std::string& path) {
  const bool removed = platform::removeFile(path);
  return removeSideFiles(path) && removed;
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
  // Whatever still stands at the temporary name (a folder, a file or a
  // journal that cannot be removed) would be opened as the new database.
  std::uint64_t size = 0;
  return removeWithSideFiles(temporary_) && !platform::fileSize(temporary_.c_str(), &size);
}

bool RunDatabaseFile::keep() {
  // The old file's side files belong to the file being replaced: one left
  // would be played back into the new file, so the rename waits for them.
  if (!removeSideFiles(final_) || !platform::replaceFile(temporary_, final_)) return false;
  pending_ = false;
  return true;
}

void RunDatabaseFile::discard() {
  if (!pending_) return;
  // What cannot be removed now the next run removes, or refuses to run on.
  removeWithSideFiles(temporary_);
  pending_ = false;
}

}  // namespace quillark
