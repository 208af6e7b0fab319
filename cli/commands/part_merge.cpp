#include "cli/commands/part_merge.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "database/error_schema.h"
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

// The errorrecs columns after recnum, as the schema names them.
std::string identifierColumns() {
  std::string columns;
  for (int n = 0; n < quillark::db::kIdentifierPairs; ++n)
    columns += "id" + std::to_string(n) + ", id" + std::to_string(n) + "val, ";
  return columns + "errcount";
}

// Appends one part's detail rows, its failure ids moved on by `idOffset`
// and its record numbers by `recordOffset`.
bool appendDetail(Merge& m, long long idOffset, long long recordOffset) {
  return m.runWith("INSERT INTO main.errorrecs SELECT recnum + ?1, " + identifierColumns() +
                       " FROM part.errorrecs ORDER BY rowid;",
                   {recordOffset}) &&
         m.runWith("INSERT INTO main.editfailures SELECT failededitid + ?1, recnum + ?2, editname"
                   " FROM part.editfailures ORDER BY rowid;",
                   {idOffset, recordOffset}) &&
         m.runWith("INSERT INTO main.editfields SELECT failededitid + ?1, field_title, field_value,"
                   " field_column_num, data_type, field_Number FROM part.editfields ORDER BY rowid;",
                   {idOffset}) &&
         m.runWith("INSERT INTO main.editerrors SELECT msgnum, failededitid + ?1, msg, msg_type"
                   " FROM part.editerrors ORDER BY rowid;",
                   {idOffset});
}

// Adds one part's counters to the summary rows, row by row: every part
// summarises the same edits in the same order.
bool addSummaries(Merge& m, const std::string& partName) {
  const char* names = "SELECT editname FROM %s.editsummaries ORDER BY rowid;";
  auto list = [&](const char* schema) {
    std::string sql = names;
    sql.replace(sql.find("%s"), 2, schema);
    return m.column(sql);
  };
  if (list("main") != list("part")) {
    m.fail("the edit summaries of " + partName + " differ from those of the first part");
    return false;
  }
  std::string sets;
  for (const char* c : kSummaryCounts) {
    if (!sets.empty()) sets += ", ";
    sets += std::string(c) + " = " + c + " + (SELECT p." + c +
            " FROM part.editsummaries p WHERE p.rowid = main.editsummaries.rowid)";
  }
  return m.run(("UPDATE main.editsummaries SET " + sets + ";").c_str());
}

// The run's problems: each text once, in the order the whole run would
// first have met it, with its occurrences summed and its first record
// moved into the whole file's numbering.
bool addProblems(Merge& m, long long recordOffset) {
  // A problem of the set-up or the end is met once by every part, where
  // the whole run meets it once: only the record loop's are summed.
  return m.runWith(
             "UPDATE main.runproblems SET occurrences = occurrences + (SELECT p.occurrences FROM"
             " part.runproblems p WHERE p.problem = main.runproblems.problem AND p.firstrecnum IS"
             " NOT NULL) WHERE EXISTS (SELECT 1 FROM part.runproblems p WHERE p.problem ="
             " main.runproblems.problem AND p.firstrecnum IS NOT NULL);",
             {}) &&
         m.runWith(
             "INSERT INTO main.runproblems SELECT (SELECT coalesce(max(problemnum), 0) FROM"
             " main.runproblems) + row_number() OVER (ORDER BY p.problemnum), p.problem,"
             " p.occurrences, p.firstrecnum + ?1 FROM part.runproblems p WHERE NOT EXISTS"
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
  Connection db;
  if (!db.open(parts[0].database, quillark::db::OpenMode::kReadWrite)) {
    *error = parts[0].database + ": " + db.error();
    return false;
  }
  Merge m(db, error);
  // The file is thrown away when the merge fails, so no journal is kept,
  // and it is synced once, at the last commit, before it is renamed into
  // place.  A part is attached outside a transaction (SQLite detaches
  // none inside one), and its rows go in within one.
  if (!m.run("PRAGMA journal_mode = OFF;") || !m.run("PRAGMA synchronous = OFF;")) return false;
  const bool problems = m.hasTable("main", "runproblems");
  std::map<std::string, long long> sums;
  for (const char* key : kSummedItems) sums[key] = m.item("main", key);
  long long idOffset = m.single("SELECT coalesce(max(failededitid), 0) FROM main.editfailures;");
  for (size_t k = 1; k < parts.size(); ++k) {
    const std::string name = "part " + std::to_string(k + 1);
    std::string path;
    if (!quillark::platform::sqliteFileName(parts[k].database, &path)) {
      *error = parts[k].database + ": the path cannot be converted";
      return false;
    }
    {
      Statement attach(db, "ATTACH DATABASE ?1 AS part;");
      attach.bindText(1, path);
      if (!attach.ok() || attach.step() != Step::kDone) {
        *error = parts[k].database + ": " + db.error();
        return false;
      }
    }
    if (!m.run("BEGIN;")) return false;
    if (m.hasTable("part", "runproblems") != problems) {
      m.fail("the tables of " + name + " differ from those of the first part");
      return false;
    }
    if (parts[k].detailed) {
      if (!appendDetail(m, idOffset, parts[k].firstRecord)) return false;
      idOffset += m.single("SELECT coalesce(max(failededitid), 0) FROM part.editfailures;");
    }
    if (!addSummaries(m, name)) return false;
    if (problems && !addProblems(m, parts[k].firstRecord)) return false;
    for (const char* key : kSummedItems) sums[key] += m.item("part", key);
    if (!m.run("COMMIT;") || !m.run("DETACH DATABASE part;")) return false;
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
      !m.setItem("Start of run", whole.startOfRun) || !m.setItem("End of run", whole.endOfRun) || !m.setItem("Elapsed time", whole.elapsedTime))
    return false;
  for (const char* key : kSummedItems)
    if (!m.setItem(key, std::to_string(sums[key]))) return false;
  return m.run("COMMIT;");
}

}  // namespace quillark_cli
