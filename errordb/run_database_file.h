// RunDatabaseFile: where a run's error database is built and how it takes
// the place of the previous one.
//
// The run builds the file under a temporary name beside errors.db and
// renames it over errors.db in one step only when the run ends with a
// database in place, so the previous results stay until new ones exist.
// A run that fails or throws removes its temporary file (and SQLite's side
// files) when this object goes; one that was killed leaves it, and the
// next run removes it before it begins (it holds the folder's lock, so the
// file is nobody else's).  Its owner (ErrorStore) closes every connection
// on the temporary file before keep() and before this object goes.
#ifndef QUILLARK_ERRORDB_RUN_DATABASE_FILE_H_
#define QUILLARK_ERRORDB_RUN_DATABASE_FILE_H_

#include <string>

namespace quillark {

// Folder of the error databases: "ORVEN Databases" in the executable's
// folder, written with the doubled separator of the run's path rule and
// ending in a separator.
std::string errorDatabaseFolder(const std::string& executableFolder);

class RunDatabaseFile {
 public:
  RunDatabaseFile() = default;
  // Removes the temporary file unless it was kept.
  ~RunDatabaseFile();
  RunDatabaseFile(const RunDatabaseFile&) = delete;
  RunDatabaseFile& operator=(const RunDatabaseFile&) = delete;

  // Sets the paths in `folder` (an errorDatabaseFolder) and clears the way:
  // false when the previous errors.db could not be replaced at the end
  // (a directory, read-only, held open by another program) or a stale
  // temporary file cannot be removed.
  bool prepare(const std::string& folder);
  // The file the run builds, and the one it becomes.
  const std::string& temporaryPath() const { return temporary_; }
  const std::string& finalPath() const { return final_; }

  // Renames the temporary file over errors.db, the old file's side files
  // removed first.  False (the temporary file then removed by the destructor,
  // errors.db as it was) when the rename fails.
  bool keep();

 private:
  void discard();

  std::string temporary_;
  std::string final_;
  bool pending_ = false;  // a temporary file of ours may exist
};

}  // namespace quillark

#endif  // QUILLARK_ERRORDB_RUN_DATABASE_FILE_H_
