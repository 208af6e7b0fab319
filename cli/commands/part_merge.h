// Merging the error databases of the parts of a parallel run into the one
// database a single run over the whole file would have made: every row of
// every table, in the same order, with the failure ids and record numbers
// that run would have given them; the edit summaries summed; the run
// information of the whole run.
#ifndef QUILLARK_CLI_COMMANDS_PART_MERGE_H_
#define QUILLARK_CLI_COMMANDS_PART_MERGE_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/sqlite_database.h"

namespace quillark_cli {

// One part's database, in the order of the parts in the file.
struct MergedPart {
  std::string database;
  int firstRecord = 0;  // the whole file's number of the part's first record
  // False for a part after the record at which the whole run's detailed
  // error limit was reached: it contributes counts and summaries only.
  bool detailed = true;
};

// The run information that differs from the first part's.
struct WholeRun {
  std::string dataFileName;
  long long recordsInFile = 0;
  int firstRecord = 0, lastRecord = 0;
  std::string startOfRun, endOfRun, elapsedTime;  // as the run information writes them
};

// The merge made as the parts end: add() each part once it and every part
// before it have ended, in the order of the file, then finish().  The first
// part's file becomes the whole run's database; every other part's file is
// removed once it has been copied.  A part added is prepared
// (its record numbers moved within its own file) on a thread of its own,
// while the one before it is copied; copyAdded() copies it too, for a
// caller that knows no other part is ready, so that the next add() finds
// nothing before it left to copy.  All or nothing, within the first
// part's file: once a step fails every later call is false and error()
// says why (SQLite's reason, or the part whose tables do not match); the
// file is then to be thrown away.  Not copyable; one thread uses it.
class PartMerge {
 public:
  PartMerge();
  ~PartMerge();  // waits for a preparation still running
  PartMerge(const PartMerge&) = delete;
  PartMerge& operator=(const PartMerge&) = delete;

  bool add(const MergedPart& part);
  // Copies every part added so far.
  bool copyAdded();
  // The parts added so far.
  size_t parts() const { return parts_.size(); }
  // Copies what is left, writes the whole run's information and syncs the
  // file; the connection is closed when it returns.
  bool finish(const WholeRun& whole);
  const std::string& error() const { return error_; }

 private:
  struct Preparation;
  bool open(const std::string& database);
  bool copy(size_t k);
  bool fail(const std::string& why);

  std::vector<MergedPart> parts_;
  std::vector<std::unique_ptr<Preparation>> preparations_;
  size_t copied_ = 0;  // the parts in the whole run's file, the first included
  long long nextFailureId_ = 0;  // the ids of the parts copied so far
  std::unique_ptr<quillark::db::Connection> db_;
  bool problems_ = false;
  std::map<std::string, long long> sums_;
  bool failed_ = false;
  std::string error_;
};

// The text of "Range processed" for a run of [first, last] over a file of
// `recordsInFile` records.
std::string rangeProcessedText(long long recordsInFile, int first, int last);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_PART_MERGE_H_
