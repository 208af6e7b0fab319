#include "cli/run_result.h"

#include <sqlite3.h>

#include <cstdlib>

#include "cli/exit_codes.h"
#include "platform/platform.h"
#include "quillark.h"

namespace quillark_cli {

namespace {

std::string line(const char* label, long long value) {
  return std::string(label) + ": " + std::to_string(value);
}

}  // namespace

bool readRunTotals(const std::string& database, RunOutcome* outcome) {
  sqlite3* db = nullptr;
  bool found = false;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM editrun;", -1, &stmt, nullptr) == SQLITE_OK) {
      RunOutcome o = *outcome;
      int seen = 0;
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        if (key == nullptr || value == nullptr) continue;
        const std::string k = key;
        int* field = k == "Processed Records"        ? &o.processed
                     : k == "Total Error Records"    ? &o.errorRecords
                     : k == "Total Error Messages"   ? &o.errors
                     : k == "Total Warning Messages" ? &o.warnings
                                                     : nullptr;
        if (field == nullptr) continue;
        *field = std::atoi(value);
        ++seen;
      }
      if (seen == 4) {
        *outcome = o;
        found = true;
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return found;
}

int runExitCode(const RunOutcome& o) {
  if (o.status == QUILLARK_STATUS_FAILED) return kFailed;
  if (o.reportCode != 0) return kReportsFailed;
  if (o.result == -2 || o.status == QUILLARK_STATUS_STOPPED_CLEAN) return kStoppedClean;
  if (o.status == QUILLARK_STATUS_HALTED) return kHalted;
  if (o.status != QUILLARK_STATUS_FINISHED) return kFailed;
  if (o.result != 0) return kProblems;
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
    case kProblems: result = "the run met problems (see the messages above)"; break;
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
