#include "cli/commands/part_merge.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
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

// Runs fn(k) for every k below `count` on threads of their own (inline
// where no thread can be had) and waits for all of them.
void inParallel(size_t count, const std::function<void(size_t)>& fn) {
  std::vector<std::thread> threads;
  for (size_t k = 0; k < count; ++k) {
    try {
      threads.emplace_back(fn, k);
    } catch (const std::system_error&) {
      fn(k);
    }
  }
  for (std::thread& t : threads) t.join();
}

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

bool mergePartDatabases(const std::vector<MergedPart>& parts, const WholeRun& whole,
                        std::string* error) {
  if (parts.empty()) {
    *error = "no part to merge";
    return false;
  }
  // Each part's failure ids follow those of the detailed parts before it.
  // The record numbers of errorrecs are moved in the parts' own files, each
  // on a thread of its own: what is left to do in order is copying rows.
  std::vector<long long> largest(parts.size(), 0), idOffsets(parts.size(), 0);
  std::vector<std::string> errors(parts.size());
  std::vector<char> done(parts.size(), 0);
  auto allDone = [&]() {
    for (size_t k = 0; k < parts.size(); ++k)
      if (!done[k]) {
        *error = errors[k];
        return false;
      }
    return true;
  };
  inParallel(parts.size(), [&](size_t k) {
    done[k] = !parts[k].detailed || largestFailureId(parts[k].database, &largest[k], &errors[k]);
  });
  if (!allDone()) return false;
  for (size_t k = 1; k < parts.size(); ++k)
    idOffsets[k] = idOffsets[k - 1] + (parts[k - 1].detailed ? largest[k - 1] : 0);
  inParallel(parts.size(), [&](size_t k) {
    done[k] = k == 0 || !parts[k].detailed ||
              moveRecordNumbers(parts[k].database, parts[k].firstRecord, &errors[k]);
  });
  if (!allDone()) return false;

  Connection db;
  if (!db.open(parts[0].database, quillark::db::OpenMode::kReadWrite)) {
    *error = parts[0].database + ": " + db.error();
    return false;
  }
  Merge m(db, error);
  // The file is thrown away when the merge fails, so no journal is kept,
  // and it is synced once, at the last commit, before it is renamed into
  // place.  The parts are attached as many at a time as SQLite allows (ten
  // by default), outside a transaction (SQLite attaches and detaches none
  // inside one), and each batch's rows go in within one.
  if (!m.run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -65536;"))
    return false;
  const bool problems = m.hasTable("main", "runproblems");
  std::map<std::string, long long> sums;
  for (const char* key : kSummedItems) sums[key] = m.item("main", key);
  const size_t kAtOnce = 8;
  for (size_t batch = 1; batch < parts.size(); batch += kAtOnce) {
    const size_t end = std::min(parts.size(), batch + kAtOnce);
    std::vector<std::string> names;
    for (size_t k = batch; k < end; ++k) {
      std::string path;
      if (!quillark::platform::sqliteFileName(parts[k].database, &path)) {
        *error = parts[k].database + ": the path cannot be converted";
        return false;
      }
      const std::string name = "part" + std::to_string(k - batch + 1);
      Statement attach(db, "ATTACH DATABASE ?1 AS " + name + ";");
      attach.bindText(1, path);
      if (!attach.ok() || attach.step() != Step::kDone) {
        *error = parts[k].database + ": " + db.error();
        return false;
      }
      names.push_back(name);
    }
    if (!m.run("BEGIN;")) return false;
    for (size_t k = batch; k < end; ++k) {
      const std::string& part = names[k - batch];
      const std::string name = "part " + std::to_string(k + 1);
      if (m.hasTable(part.c_str(), "runproblems") != problems) {
        m.fail("the tables of " + name + " differ from those of the first part");
        return false;
      }
      if (parts[k].detailed &&
          !copyFailureRows(m, part, idOffsets[k], parts[k].firstRecord))
        return false;
      if (!addSummaries(m, part, name)) return false;
      if (problems && !addProblems(m, part, parts[k].firstRecord)) return false;
      for (const char* key : kSummedItems) sums[key] += m.item(part.c_str(), key);
    }
    if (!m.run("COMMIT;")) return false;
    for (const std::string& name : names)
      if (!m.run(("DETACH DATABASE " + name + ";").c_str())) return false;
  }
  if (!m.run("PRAGMA synchronous = FULL;") || !m.run("BEGIN;")) return false;
  // The first part's first record is 0 unless a range says otherwise.
  if (problems && parts[0].firstRecord != 0 &&
      !m.runWith("UPDATE main.runproblems SET firstrecnum = firstrecnum + ?1;",
                 {parts[0].firstRecord}))
    return false;
  if (!m.setItem("Data File", whole.dataFileName) ||
      !m.setItem("Records in File", std::to_string(whole.recordsInFile)) ||
      !m.setItem("Range processed",
                 rangeProcessedText(whole.recordsInFile, whole.firstRecord, whole.lastRecord)) ||
      !m.setItem("Start of run", whole.startOfRun) || !m.setItem("End of run", whole.endOfRun) ||
      !m.setItem("Elapsed time", whole.elapsedTime))
    return false;
  for (const char* key : kSummedItems)
    if (!m.setItem(key, std::to_string(sums[key]))) return false;
  return m.run("COMMIT;");
}

}  // namespace quillark_cli
