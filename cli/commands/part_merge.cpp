#include "cli/commands/part_merge.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>
#include <thread>

#include "database/sqlite_database.h"
#include "platform/platform.h"

namespace quillark_cli {

namespace {

using quillark::db::Connection;
using quillark::db::Statement;
using quillark::db::Step;

// The run information items that are sums over the parts.
const char* const kSummedItems[] = {"Processed Records", "Total Error Records", "Total Messages",
                                    "Total Error Messages", "Total Warning Messages"};

// The editsummaries counters that are counts (summed over the parts); the
// last three are properties of the edit, the same in every part.
const char* const kSummaryCounts[] = {"errors", "warns", "skips", "error_messages",
                                      "warning_messages"};

class Merge {
 public:
  Merge(Connection& db, std::string* error) : db_(db), error_(error) {}

  bool run(const char* sql) {
    if (db_.execute(sql)) return true;
    *error_ = db_.error();
    return false;
  }

  // Runs one statement with integer parameters.
  bool runWith(const std::string& sql, std::initializer_list<long long> values) {
    Statement s(db_, sql);
    int i = 0;
    for (long long v : values) s.bindInt64(++i, v);
    if (s.ok() && s.step() == Step::kDone) return true;
    *error_ = db_.error();
    return false;
  }

  bool hasTable(const char* schema, const char* table) {
    Statement s(db_, std::string("SELECT 1 FROM ") + schema +
                         ".sqlite_master WHERE type = 'table' AND name = ?1;");
    s.bindText(1, table, static_cast<int>(std::char_traits<char>::length(table)));
    return s.step() == Step::kRow;
  }

  long long single(const std::string& sql) {
    Statement s(db_, sql);
    return s.step() == Step::kRow ? s.columnInt64(0) : 0;
  }

  // The run information item `key` of `schema` as a number.
  long long item(const char* schema, const char* key) {
    Statement s(db_, std::string("SELECT value FROM ") + schema + ".editrun WHERE key = ?1;");
    s.bindText(1, key, static_cast<int>(std::char_traits<char>::length(key)));
    return s.step() == Step::kRow ? std::atoll(s.columnText(0).c_str()) : 0;
  }

  bool setItem(const char* key, const std::string& value) {
    Statement s(db_, "UPDATE main.editrun SET value = ?1 WHERE key = ?2;");
    s.bindText(1, value);
    s.bindText(2, key, static_cast<int>(std::char_traits<char>::length(key)));
    if (s.ok() && s.step() == Step::kDone) return true;
    *error_ = db_.error();
    return false;
  }

  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> values;
    Statement s(db_, sql);
    while (s.step() == Step::kRow) values.push_back(s.columnText(0));
    return values;
  }

  void fail(const std::string& why) { *error_ = why; }

 private:
  Connection& db_;
  std::string* error_;
};

// The largest failure id of a part's file, 0 without failures.
bool largestFailureId(const std::string& path, long long* id, std::string* error) {
  Connection db;
  if (!db.open(path, quillark::db::OpenMode::kReadOnly)) {
    *error = path + ": " + db.error();
    return false;
  }
  Statement s(db, "SELECT coalesce(max(failededitid), 0) FROM editfailures;");
  if (s.step() != Step::kRow) {
    *error = path + ": " + db.error();
    return false;
  }
  *id = s.columnInt64(0);
  return true;
}

// Moves a part's record numbers in errorrecs on by `recordOffset` in the
// part's own file, so that those rows, the largest, are copied into the
// whole run's as they stand, by SQLite's transfer of whole records (the
// table has no index).  The other failure tables are indexed, so their
// rows are inserted one by one whatever the copy: their numbers are moved
// on as they are copied.
bool moveRecordNumbers(const std::string& path, long long recordOffset, std::string* error) {
  Connection db;
  if (!db.open(path, quillark::db::OpenMode::kReadWrite)) {
    *error = path + ": " + db.error();
    return false;
  }
  Merge m(db, error);
  const bool moved =
      m.run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;") &&
      m.runWith("UPDATE errorrecs SET recnum = recnum + ?1;", {recordOffset}) &&
      m.run("COMMIT;");
  if (!moved) *error = path + ": " + *error;
  return moved;
}

// Copies one part's failure rows into the whole run's, its failure ids
// moved on by `idOffset` and its record numbers by `recordOffset` (those
// of errorrecs already moved in the part's file).
bool copyFailureRows(Merge& m, const std::string& part, long long idOffset,
                     long long recordOffset) {
  const std::string from = " FROM " + part + ".";
  return m.run(("INSERT INTO main.errorrecs SELECT *" + from + "errorrecs;").c_str()) &&
         m.runWith("INSERT INTO main.editfailures SELECT failededitid + ?1, recnum + ?2,"
                   " editname" + from + "editfailures;",
                   {idOffset, recordOffset}) &&
         m.runWith("INSERT INTO main.editfields SELECT failededitid + ?1, field_title,"
                   " field_value, field_column_num, data_type, field_Number" + from +
                       "editfields;",
                   {idOffset}) &&
         m.runWith("INSERT INTO main.editerrors SELECT msgnum, failededitid + ?1, msg,"
                   " msg_type" + from + "editerrors;",
                   {idOffset});
}

// Adds one part's counters to the summary rows, row by row: every part
// summarises the same edits in the same order.
bool addSummaries(Merge& m, const std::string& part, const std::string& partName) {
  auto list = [&](const std::string& schema) {
    return m.column("SELECT editname FROM " + schema + ".editsummaries ORDER BY rowid;");
  };
  if (list("main") != list(part)) {
    m.fail("the edit summaries of " + partName + " differ from those of the first part");
    return false;
  }
  std::string sets;
  for (const char* c : kSummaryCounts) {
    if (!sets.empty()) sets += ", ";
    sets += std::string(c) + " = " + c + " + (SELECT p." + c + " FROM " + part +
            ".editsummaries p WHERE p.rowid = main.editsummaries.rowid)";
  }
  return m.run(("UPDATE main.editsummaries SET " + sets + ";").c_str());
}

// The run's problems: each text once, in the order the whole run would
// first have met it, with its occurrences summed and its first record
// moved into the whole file's numbering.
bool addProblems(Merge& m, const std::string& part, long long recordOffset) {
  // A problem of the set-up or the end is met once by every part, where
  // the whole run meets it once: only the record loop's are summed.
  return m.runWith(
             "UPDATE main.runproblems SET occurrences = occurrences + (SELECT p.occurrences FROM " +
                 part + ".runproblems p WHERE p.problem = main.runproblems.problem AND"
                 " p.firstrecnum IS NOT NULL) WHERE EXISTS (SELECT 1 FROM " + part +
                 ".runproblems p WHERE p.problem = main.runproblems.problem AND p.firstrecnum IS"
                 " NOT NULL);",
             {}) &&
         m.runWith(
             "INSERT INTO main.runproblems SELECT (SELECT coalesce(max(problemnum), 0) FROM"
             " main.runproblems) + row_number() OVER (ORDER BY p.problemnum), p.problem,"
             " p.occurrences, p.firstrecnum + ?1 FROM " + part + ".runproblems p WHERE NOT EXISTS"
             " (SELECT 1 FROM main.runproblems q WHERE q.problem = p.problem) ORDER BY"
             " p.problemnum;",
             {recordOffset});
}

}  // namespace

std::string rangeProcessedText(long long recordsInFile, int first, int last) {
  const long long a = 1 + std::min<long long>(first, recordsInFile - 1);
  const long long b = 1 + std::min<long long>(last, recordsInFile - 1);
  return std::to_string(a) + " - " + std::to_string(b);
}

// The part's own preparation, run on a thread of its own while the part
// before it is copied: its largest failure id and its errorrecs record
// numbers moved on.
struct PartMerge::Preparation {
  std::thread thread;
  long long largest = 0;
  bool ok = false;
  std::string error;
};

PartMerge::PartMerge() = default;

PartMerge::~PartMerge() {
  for (auto& p : preparations_)
    if (p && p->thread.joinable()) p->thread.join();
}

bool PartMerge::fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  failed_ = true;
  return false;
}

bool PartMerge::add(const MergedPart& part) {
  if (failed_) return false;
  const size_t k = parts_.size();
  parts_.push_back(part);
  preparations_.push_back(std::make_unique<Preparation>());
  Preparation& p = *preparations_.back();
  if (k == 0) {
    // The first part's file becomes the whole run's: its numbers stay.
    p.ok = !part.detailed || largestFailureId(part.database, &p.largest, &p.error);
    if (!p.ok) return fail(p.error);
    nextFailureId_ = p.largest;
    copied_ = 1;
    return open(part.database);
  }
  Preparation* target = &p;
  auto prepare = [target, part]() {
    target->ok = !part.detailed ||
                 (largestFailureId(part.database, &target->largest, &target->error) &&
                  moveRecordNumbers(part.database, part.firstRecord, &target->error));
  };
  try {
    p.thread = std::thread(prepare);
  } catch (const std::system_error&) {
    prepare();
  }
  // What is left before this one is copied while this one is prepared.
  while (copied_ < k)
    if (!copy(copied_++)) return false;
  return true;
}

bool PartMerge::copyAdded() {
  if (failed_) return false;
  while (copied_ < parts_.size())
    if (!copy(copied_++)) return false;
  return true;
}

bool PartMerge::open(const std::string& database) {
  db_ = std::make_unique<Connection>();
  if (!db_->open(database, quillark::db::OpenMode::kReadWrite))
    return fail(database + ": " + db_->error());
  Merge m(*db_, &error_);
  // The file is thrown away when the merge fails, so no journal is kept,
  // and it is synced once, at the last commit, before it is renamed into
  // place.
  if (!m.run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -65536;"))
    return fail(error_);
  problems_ = m.hasTable("main", "runproblems");
  for (const char* key : kSummedItems) sums_[key] = m.item("main", key);
  return true;
}

bool PartMerge::copy(size_t k) {
  Preparation& p = *preparations_[k];
  if (p.thread.joinable()) p.thread.join();
  if (!p.ok) return fail(p.error);
  const MergedPart& part = parts_[k];
  std::string path;
  if (!quillark::platform::sqliteFileName(part.database, &path))
    return fail(part.database + ": the path cannot be converted");
  Merge m(*db_, &error_);
  {
    // Attached and detached outside a transaction: SQLite does neither
    // inside one.
    Statement attach(*db_, "ATTACH DATABASE ?1 AS part;");
    attach.bindText(1, path);
    if (!attach.ok() || attach.step() != Step::kDone)
      return fail(part.database + ": " + db_->error());
  }
  if (!m.run("BEGIN;")) return fail(error_);
  if (m.hasTable("part", "runproblems") != problems_)
    return fail("the tables of part " + std::to_string(k + 1) +
                " differ from those of the first part");
  // Each part's failure ids follow those of the detailed parts before it.
  if (part.detailed && !copyFailureRows(m, "part", nextFailureId_, part.firstRecord))
    return fail(error_);
  if (!addSummaries(m, "part", "part " + std::to_string(k + 1)) ||
      (problems_ && !addProblems(m, "part", part.firstRecord)) || !m.run("COMMIT;"))
    return fail(error_);
  for (const char* key : kSummedItems) sums_[key] += m.item("part", key);
  if (!m.run("DETACH DATABASE part;")) return fail(error_);
  nextFailureId_ += p.largest;  // 0 for a part without detail
  // The part's rows are in the whole run's file now: its own goes while the
  // merge goes on rather than with the parts' folder at the end (one left
  // behind goes then), and the disk can take the rows copied so far while
  // the next part is waited for, so that the sync before the rename waits
  // for little more than the last part's.
  quillark::platform::removeFile(part.database);
  quillark::platform::startWritingOut(parts_[0].database);
  return true;
}

bool PartMerge::finish(const WholeRun& whole) {
  if (failed_) return false;
  if (parts_.empty()) return fail("no part to merge");
  if (!copyAdded()) return false;
  Merge m(*db_, &error_);
  if (!m.run("PRAGMA synchronous = FULL;") || !m.run("BEGIN;")) return fail(error_);
  // The first part's first record is 0 unless a range says otherwise.
  if (problems_ && parts_[0].firstRecord != 0 &&
      !m.runWith("UPDATE main.runproblems SET firstrecnum = firstrecnum + ?1;",
                 {parts_[0].firstRecord}))
    return fail(error_);
  if (!m.setItem("Data File", whole.dataFileName) ||
      !m.setItem("Records in File", std::to_string(whole.recordsInFile)) ||
      !m.setItem("Range processed",
                 rangeProcessedText(whole.recordsInFile, whole.firstRecord, whole.lastRecord)) ||
      !m.setItem("Start of run", whole.startOfRun) || !m.setItem("End of run", whole.endOfRun) ||
      !m.setItem("Elapsed time", whole.elapsedTime))
    return fail(error_);
  for (const char* key : kSummedItems)
    if (!m.setItem(key, std::to_string(sums_[key]))) return fail(error_);
  if (!m.run("COMMIT;")) return fail(error_);
  db_.reset();
  return true;
}

}  // namespace quillark_cli
