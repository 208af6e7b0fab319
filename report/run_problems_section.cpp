#include <limits>
#include <string>
#include <vector>

#include "database/error_schema.h"
#include "report/format_text.h"
#include "report/report_queries.h"
#include "report/report_writers.h"

namespace quillark {

namespace {

// Whether the file has a stored runproblems table (a database may lack it,
// and a view of that name is not the run's table).  `failed` is set when
// the schema could not be read.
bool hasRunProblems(db::Connection& db, bool* failed) {
  Query table(db,
              "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
              "rootpage > 0 AND lower(name) = '" +
                  std::string(db::kRunProblemsTable) + "';");
  const bool found = table.step() && table.integer(0) > 0;
  *failed = table.failed();
  return found;
}

std::string timesText(long long count) {
  return std::to_string(count) + (count == 1 ? " time" : " times");
}

}  // namespace

bool writeRunProblems(TextFile& file, db::Connection& db) {
  bool failed = false;
  if (!hasRunProblems(db, &failed)) return !failed;
  struct Problem {
    std::string text;
    long long count;
  };
  // Read whole first: the heading line carries the totals.
  std::vector<Problem> problems;
  long long inAll = 0;
  Query rows(db, db::kRunProblemsQuery);
  while (rows.step()) {
    problems.push_back({rows.text(1), rows.integer64(2)});
    // A file from elsewhere may hold any counts: the total saturates.
    if (__builtin_add_overflow(inAll, problems.back().count, &inAll))
      inAll = std::numeric_limits<long long>::max();
  }
  if (problems.empty()) return !rows.failed();
  file.write("\n");
  file.write(formatText("%25s - %s\n", "Run Problems",
                        (std::to_string(inAll) + " in all, " +
                         std::to_string(problems.size()) + " different")
                            .c_str()));
  for (const Problem& problem : problems)
    file.write(formatText("%25s - %s\n", timesText(problem.count).c_str(),
                          problem.text.c_str()));
  return !rows.failed();
}

}  // namespace quillark
