#include "cli/reports/run_problems.h"

#include "database/sqlite_database.h"

namespace db = quillark::db;

namespace quillark_cli {

bool readRunProblems(const std::string& database, std::vector<RunProblem>* problems,
                     std::string* error) {
  problems->clear();
  db::Connection connection;
  if (!connection.open(database, db::OpenMode::kReadOnly)) {
    *error = connection.error();
    return false;
  }
  db::Statement exists(connection,
                       "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                       "lower(name) = 'runproblems';");
  const db::Step found = exists.step();
  if (found == db::Step::kError) {
    *error = connection.error();
    return false;
  }
  if (found == db::Step::kDone) return true;
  db::Statement rows(connection,
                     "SELECT problem, occurrences, firstrecnum FROM runproblems "
                     "ORDER BY problemnum;");
  db::Step step;
  while ((step = rows.step()) == db::Step::kRow) {
    RunProblem problem;
    problem.text = rows.columnText(0);
    problem.occurrences = rows.columnInt64(1);
    problem.firstRecord = rows.columnText(2).empty() ? -1 : rows.columnInt64(2);
    problems->push_back(problem);
  }
  if (step == db::Step::kError) {
    *error = connection.error();
    problems->clear();
    return false;
  }
  return true;
}

std::string problemLine(const RunProblem& problem) {
  std::string line = problem.text;
  if (problem.occurrences > 1) line += " (" + std::to_string(problem.occurrences) + " times)";
  return line;
}

void runInputs(const std::string& database, std::string* dataFile, std::string* metafile) {
  dataFile->clear();
  metafile->clear();
  db::Connection connection;
  if (!connection.open(database, db::OpenMode::kReadOnly)) return;
  db::Statement rows(connection,
                     "SELECT key, value FROM editrun WHERE key IN ('Data File', 'Metafile');");
  while (rows.step() == db::Step::kRow) {
    const std::string key = rows.columnText(0);
    (key == "Data File" ? *dataFile : *metafile) = rows.columnText(1);
  }
}

}  // namespace quillark_cli
