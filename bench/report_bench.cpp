// report_bench [ROUNDS]: the host-side reports (JSON Lines, HTML) against the
// library's CSV export of the same error database, at 10^5 and 10^6 failed
// edits.  Each database is made up directly (the run's own schema, records
// shaped like the demo's: three identifiers, sorted by one, two failed edits
// a record, one message and one or two fields each).  For every format it
// prints the best of ROUNDS writes in seconds and the file's size, each also
// as a ratio to the CSV export measured in the same run; when Chromium is
// there, the time it takes to open the HTML report and paint it, beyond the
// time it takes for an empty page.  Nothing is asserted.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/host/quillark_library.h"
#include "cli/reports/html_report.h"
#include "cli/reports/jsonl_report.h"
#include "platform/platform.h"
#include "support/error_database.h"

namespace {

using Clock = std::chrono::steady_clock;

// The row builder picks a title with a remainder of 10, so the table must keep at least ten
// entries. Index 7, the salary minimum, is the one whose message is stored with 'W' instead of
// 'E'.
constexpr const char* kEdits[] = {
    "Employee ID [PE01] [ID]",       "Last name [PE02] [NAME]",      "Sex code [PE03] [DEMOG]",
    "Date of birth [PE04] [DATE]",   "Date of hire [PE05] [DATE]",   "Department code [PE06] [ORG]",
    "Pay grade [PE07] [PAY]",        "Salary minimum [PE09] [PAY]",  "Age at hire [PE20] [DATE]",
    "Salary within grade [PE21] [PAY]"};
// Indexed with a remainder of 8; an entry's index plus one is also stored as the last column of
// its editfields row.
constexpr const char* kFields[] = {"Employee ID", "Last Name", "Sex", "Date of Birth",
                                   "Date of Hire", "Department", "Pay Grade", "Annual Salary"};

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Fills a fresh error database at `path` with `failures` failed edits.
bool makeDatabase(const std::string& path, long long failures) {
  if (!testing_support::createErrorDatabase(path)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
  bool ok = exec(db, "BEGIN") &&
            exec(db, "INSERT INTO sortedrecidentifiers VALUES (3, 1, 'id1val', '', '', '', '')");
  sqlite3_stmt *record = nullptr, *failure = nullptr, *message = nullptr, *field = nullptr;
  std::string recordSql = "INSERT INTO errorrecs VALUES (?1, 'EmployeeId', ?2, 'LastName', ?3, "
                          "'FirstName', ?4";
  for (int n = 3; n < 40; ++n) recordSql += ", '', ''";
  recordSql += ", 1)";
  ok = ok && sqlite3_prepare_v2(db, recordSql.c_str(), -1, &record, nullptr) == SQLITE_OK &&
       sqlite3_prepare_v2(db, "INSERT INTO editfailures VALUES (?1, ?2, ?3)", -1, &failure,
                          nullptr) == SQLITE_OK &&
       sqlite3_prepare_v2(db, "INSERT INTO editerrors VALUES (0, ?1, ?2, ?3)", -1, &message,
                          nullptr) == SQLITE_OK &&
       sqlite3_prepare_v2(db, "INSERT INTO editfields VALUES (?1, ?2, ?3, '42', 'A', ?4)", -1,
                          &field, nullptr) == SQLITE_OK;
  long long id = 0;
  for (long long r = 0; ok && id < failures; ++r) {
    const std::string number = std::to_string(100000 + r);
    const std::string last = "NAME" + std::to_string((r * 7919) % 50000);
    sqlite3_bind_int64(record, 1, r * 3);
    sqlite3_bind_text(record, 2, number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(record, 3, last.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(record, 4, "ANNA", -1, SQLITE_STATIC);
    ok = sqlite3_step(record) == SQLITE_DONE && sqlite3_reset(record) == SQLITE_OK;
    for (int k = 0; ok && k < 2 && id < failures; ++k) {
      ++id;
      const int edit = static_cast<int>((r * 3 + k * 5) % 10);
      sqlite3_bind_int64(failure, 1, id);
      sqlite3_bind_int64(failure, 2, r * 3);
      sqlite3_bind_text(failure, 3, kEdits[edit], -1, SQLITE_STATIC);
      sqlite3_bind_int64(message, 1, id);
      sqlite3_bind_text(message, 2, "The value does not pass the edit", -1, SQLITE_STATIC);
      sqlite3_bind_text(message, 3, edit == 7 ? "W" : "E", -1, SQLITE_STATIC);
      ok = sqlite3_step(failure) == SQLITE_DONE && sqlite3_reset(failure) == SQLITE_OK &&
           sqlite3_step(message) == SQLITE_DONE && sqlite3_reset(message) == SQLITE_OK;
      for (int f = 0; ok && f <= (edit % 2); ++f) {
        sqlite3_bind_int64(field, 1, id);
        sqlite3_bind_text(field, 2, kFields[(edit + f) % 8], -1, SQLITE_STATIC);
        sqlite3_bind_text(field, 3, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(field, 4, std::to_string((edit + f) % 8 + 1).c_str(), -1,
                          SQLITE_TRANSIENT);
        ok = sqlite3_step(field) == SQLITE_DONE && sqlite3_reset(field) == SQLITE_OK;
      }
    }
  }
  for (const char* edit : kEdits) {
    char* sql = sqlite3_mprintf(
        "INSERT INTO editsummaries VALUES ('%q', 1000, 0, 0, 1000, 0, 0, 0, 0)", edit);
    ok = ok && exec(db, sql);
    sqlite3_free(sql);
  }
  ok = ok && exec(db, "INSERT INTO editrun VALUES ('Start of run', '12/24/2026 01:00:00')") &&
       exec(db, "COMMIT");
  for (sqlite3_stmt* s : {record, failure, message, field}) sqlite3_finalize(s);
  sqlite3_close(db);
  return ok;
}

// Unlike a plain timer, this one takes a write that reports success, and a single failed round
// makes the whole result -1. Callers must test for a negative value before dividing by it.
template <typename Write>
double best(int rounds, Write write) {
  double fastest = 1e30;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    if (!write()) return -1;
    fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return fastest;
}

// Counts in units of 10^6 bytes; -1 stands for a size that could not be read.
double megabytes(const std::string& path) {
  std::uint64_t size = 0;
  return quillark::platform::fileSize(path.c_str(), &size) ? size / 1e6 : -1;
}

// Seconds for headless Chromium to open `page` and paint a screenshot of
// it, or -1 without Chromium.
double paintSeconds(const std::string& page, const std::string& folder) {
  // Chromium will not start as root with its sandbox on, hence the switch for user id 0. The
  // profile is kept under the bench folder, apart from the user's own.
  const std::string command =
      std::string("chromium --headless --disable-gpu --no-first-run "
                  "--disable-background-networking --disable-component-update --disable-sync ") +
      (geteuid() == 0 ? "--no-sandbox " : "") + "--user-data-dir='" + folder +
      "/chromium' --window-size=1280,1600 --screenshot='" + folder + "/paint.png' 'file://" +
      page + "' >/dev/null 2>&1";
  // A missing browser makes the shell exit nonzero, so it ends as -1 just like a failed start.
  return best(2, [&] { return std::system(command.c_str()) == 0; });
}

void line(const char* label, double seconds, double size, double csvSeconds, double csvSize) {
  std::printf("  %-12s %8.2f s  %5.2fx the time of the CSV export  %9.1f MB  %5.2fx its size\n",
              label, seconds, seconds / csvSeconds, size, size / csvSize);
}

bool measure(quillark_host::QuillarkLibrary& lib, const std::string& folder,
             long long failures, int rounds) {
  const std::string base = folder + "/failures-" + std::to_string(failures);
  // All three formats read this one database, so their times and sizes describe the same rows.
  if (!makeDatabase(base + ".db", failures)) return false;
  ReportOptions options = quillark_host::noReports();
  options.reportFormat = QUILLARK_REPORT_CSV;
  options.lastErrorRecord = -1;
  const std::string csv = base + ".csv", jsonl = base + ".jsonl", html = base + ".html";
  // options only borrows this pointer, so csv must stay alive and unchanged until the last writer
  // has returned. The JSON Lines and HTML writers get their own output path as a separate
  // argument.
  options.reportFileName = csv.c_str();
  std::string error;
  const double csvTime =
      best(rounds, [&] { return lib.WriteEditsReport((base + ".db").c_str(), options) == 0; });
  const double jsonlTime = best(rounds, [&] {
    return quillark_cli::writeJsonLines(base + ".db", options, jsonl, &error);
  });
  const double htmlTime = best(rounds, [&] {
    return quillark_cli::writeHtmlReport(base + ".db", options, html, &error);
  });
  if (csvTime < 0 || jsonlTime < 0 || htmlTime < 0) return false;
  std::printf("%lld failed edits:\n", failures);
  std::printf("  %-12s %8.2f s  (the baseline)  %9.1f MB\n", "CSV export", csvTime, megabytes(csv));
  line("JSON Lines", jsonlTime, megabytes(jsonl), csvTime, megabytes(csv));
  line("HTML", htmlTime, megabytes(html), csvTime, megabytes(csv));
  const std::string empty = folder + "/empty.html";
  std::FILE* f = std::fopen(empty.c_str(), "wb");
  if (f != nullptr) std::fputs("<!DOCTYPE html><title>empty</title><p>empty</p>", f);
  if (f == nullptr || std::fclose(f) != 0) return false;
  // The empty page costs the browser's start alone; subtracting it leaves what the report itself
  // adds.
  const double emptyPaint = paintSeconds(empty, folder);
  const double paint = paintSeconds(html, folder);
  // Below the noise of the browser's start the difference reads as 0.
  const double beyond = std::max(0.0, paint - emptyPaint);
  // A negative time means that page was never painted, so both must be positive for the difference
  // to mean anything.
  if (emptyPaint > 0 && paint > 0)
    std::printf("  %-12s %8.2f s beyond an empty page (%.2f s), %.2fx the page's writing\n",
                "first paint", beyond, emptyPaint, beyond / htmlTime);
  else
    std::printf("  first paint: not measured (no chromium)\n");
  // Almost a gigabyte at 10^6: nothing of it is worth keeping.
  for (const std::string& file : {base + ".db", csv, jsonl, html}) std::remove(file.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 2;
  // atoi turns text that is not a number into 0, which is refused here too; best() needs at least
  // one round to return a real time.
  if (rounds < 1 || argc > 2) {
    std::fprintf(stderr, "usage: report_bench [ROUNDS]\n");
    return 64;
  }
  quillark_host::QuillarkLibrary lib;
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "report_bench: cannot load %s\n",
                 quillark::platform::kQuillarkLibraryFile);
    return 1;
  }
  char here[4096];
  const std::string folder = std::string(getcwd(here, sizeof here) ? here : ".") + "/bench-reports";
  if (!quillark::platform::createDirectory(folder)) {
    std::fprintf(stderr, "report_bench: cannot create %s\n", folder.c_str());
    return 1;
  }
  std::printf("Reports from an error database, best of %d (ratios against the CSV export):\n",
              rounds);
  // The smaller size runs first, so its figures are already printed if the larger one fails.
  for (long long failures : {100000LL, 1000000LL}) {
    if (!measure(lib, folder, failures, rounds)) {
      std::fprintf(stderr, "report_bench: the %lld-failure measurement failed\n", failures);
      return 1;
    }
  }
  return 0;
}
