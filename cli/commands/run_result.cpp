#include "cli/commands/run_result.h"

#include <cstdlib>

#include "cli/commands/exit_codes.h"
#include "cli/commands/run_folder.h"
#include "database/sqlite_database.h"
#include "platform/platform.h"
#include "quillark.h"

namespace quillark_cli {

namespace {

std::string line(const char* label, long long value) {
  return std::string(label) + ": " + std::to_string(value);
}

}  // namespace

std::string errorDatabasePath() { return runFolderFiles("").database; }

std::string runLogPath() { return runFolderFiles("").runLog; }

bool readRunTotals(const std::string& database, RunOutcome* outcome) {
  // Through the library's own module: the path is the host's text, which
  // SQLite reads only once converted (UTF-8 on Windows).
  quillark::db::Connection db;
  if (!db.open(database, quillark::db::OpenMode::kReadOnly)) return false;
  quillark::db::Statement stmt(db, "SELECT key, value FROM editrun;");
  RunOutcome o = *outcome;
  int seen = 0;
  quillark::db::Step step;
  while ((step = stmt.step()) == quillark::db::Step::kRow) {
    const std::string k = stmt.columnText(0);
    int* field = k == "Processed Records"        ? &o.processed
                 : k == "Total Error Records"    ? &o.errorRecords
                 : k == "Total Error Messages"   ? &o.errors
                 : k == "Total Warning Messages" ? &o.warnings
                                                 : nullptr;
    if (field == nullptr) continue;
    *field = std::atoi(stmt.columnText(1).c_str());
    ++seen;
  }
  if (step != quillark::db::Step::kDone || seen != 4) return false;
  *outcome = o;
  return true;
}

int runExitCode(const RunOutcome& o) {
  if (o.status == QUILLARK_STATUS_FAILED) return kFailed;
  if (o.reportCode != 0) return kReportsFailed;
  if (o.result == -2 || o.status == QUILLARK_STATUS_STOPPED_CLEAN) return kStoppedClean;
  if (o.status == QUILLARK_STATUS_HALTED) return kHalted;
  if (o.status != QUILLARK_STATUS_FINISHED) return kFailed;
  if (o.result != 0 || o.editsNotRun > 0) return kProblems;
  return o.errorRecords > 0 ? kRecordsFailed : kPassed;
}

std::vector<std::string> resultLines(const RunOutcome& o, const std::vector<ResultLine>& files,
                                     const std::string& database, const std::string& runLog) {
  // The first line is about the data; unwritten reports have their own
  // messages.
  RunOutcome data = o;
  data.reportCode = 0;
  std::string result;
  switch (runExitCode(data)) {
    case kPassed: result = "every record passed"; break;
    case kRecordsFailed:
      result = std::to_string(o.errorRecords) + (o.errorRecords == 1 ? " record" : " records") +
               " failed edits";
      break;
    case kHalted:
      result = "halted after record " + std::to_string(o.processed) + " of " +
               std::to_string(o.total);
      break;
    case kStoppedClean:
      result = "stopped at the first record without errors, after " +
               std::to_string(o.processed) + " records with errors";
      break;
    case kProblems: {
      const std::string notRun =
          std::to_string(o.editsNotRun) + (o.editsNotRun == 1 ? " edit" : " edits") +
          " did not run";
      result = o.editsNotRun == 0 ? "the run met problems"
               : o.result == 0    ? notRun
                                  : "the run met problems and " + notRun;
      result += " (see the messages above)";
      break;
    }
    default: result = "the run failed"; break;
  }
  std::vector<std::string> lines = {"Result: " + result};
  if (o.status != QUILLARK_STATUS_FAILED) {
    lines.push_back(line("Records checked", o.processed) + " of " + std::to_string(o.total));
    lines.push_back(line("Records with errors", o.errorRecords));
    lines.push_back(line("Errors", o.errors));
    if (o.warnings >= 0) lines.push_back(line("Warnings", o.warnings));
  }
  for (const ResultLine& f : files) lines.push_back(f.first + ": " + f.second);
  if (o.status != QUILLARK_STATUS_FAILED && o.status != QUILLARK_STATUS_STOPPED_CLEAN)
    lines.push_back("Error database: " + database);
  if (!runLog.empty()) lines.push_back("Run log: " + runLog);
  return lines;
}

}  // namespace quillark_cli
