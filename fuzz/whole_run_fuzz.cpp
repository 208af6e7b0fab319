// Whole runs through the exported functions on a mutated metafile and data
// file.  An input is the metafile, the line "--8<-- data", then the data
// file.  A metafile that begins as SQLite files do is written as it stands;
// any other is SQL text, run into a fresh metafile first, so that mutations
// reach the catalogue's rows (layouts, field widths, logic texts, messages)
// and not only the file's pages.  The run is the demo's: its layout, both
// edit sets, its identifier and sort fields, every report.
//
// Whatever the files hold, a run never crashes, leaks or hangs, answers
// one of its documented results with the status that goes with it, and
// explains every failure with a message.  The seeds are demo files, in both
// metafile forms.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/sqlite_database.h"
#include "fuzz_support.h"
#include "quillark.h"

namespace {

using namespace quillark_fuzz;

constexpr std::string_view kDataLine = "\n--8<-- data\n";
constexpr std::string_view kSqliteHeader("SQLite format 3\0", 16);

// Bounds the work of a metafile's SQL text: a mutation that multiplies rows
// or recurses is refused, not timed out.
int stopLongSql(void* steps) { return ++*static_cast<long*>(steps) > 20000; }

// The SQL text may only make the metafile itself: no other file attached
// or written, no setting of the connection changed.
int onlyThisFile(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
      return SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

bool mentionsVacuum(std::string_view sql) {
  static constexpr std::string_view word = "vacuum";
  for (std::size_t i = 0; i + word.size() <= sql.size(); ++i) {
    std::size_t k = 0;
    while (k < word.size() && (sql[i + k] | 0x20) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// The metafile at `path` from the input's part; false when the SQL text is
// refused (the input is then of no interest).
bool writeMetafile(const std::string& path, std::string_view part) {
  removeFile(path);
  for (const char* side : {"-journal", "-wal", "-shm"}) removeFile(path + side);
  if (part.substr(0, kSqliteHeader.size()) == kSqliteHeader) {
    writeFile(path, part);
    return true;
  }
  // VACUUM INTO writes a file of any name the text gives.
  if (mentionsVacuum(part)) return false;
  quillark::db::Connection db;
  if (!db.open(path, quillark::db::OpenMode::kCreate)) fail("creating the metafile", db.error());
  // Nothing here need survive a crash of the machine: no syncing.
  if (!db.execute("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;"))
    fail("setting up the metafile's connection", db.error());
  long steps = 0;
  sqlite3_progress_handler(db.handle(), 100, stopLongSql, &steps);
  sqlite3_set_authorizer(db.handle(), onlyThisFile, nullptr);
  // A text that fails part-way leaves the statements before it: a metafile
  // with some of its rows is as good an input as any.
  db.execute(std::string(part).c_str());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (Initialize_API() != 0) fail("Initialize_API failed: is the engine beside the target?", "");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const std::string metafile = scratchFolder() + "run.meta";
  static const std::string dataFile = scratchFolder() + "run.dat";
  static const std::string detailed = scratchFolder() + "run_report.txt";
  static const std::string summary = scratchFolder() + "run_summary.txt";
  const std::string_view input = asText(bytes, size);
  const std::size_t split = input.find(kDataLine);
  if (split == std::string_view::npos) return 0;
  if (!writeMetafile(metafile, input.substr(0, split))) return 0;
  writeFile(dataFile, input.substr(split + kDataLine.size()));
  removeFile(detailed);
  removeFile(summary);

  const char* editSets[] = {"PERS_CORE", "PERS_AUDIT"};
  const int identifiers[] = {1, 2, 3};
  const int sorted[] = {2, 1};
  ReportOptions report = {};
  report.reportFileName = detailed.c_str();
  report.summaryFileName = summary.c_str();
  report.title = "Fuzz";
  report.reportFormat = QUILLARK_REPORT_TEXT;
  report.reportSelection = QUILLARK_SELECT_BOTH;
  report.linesPerPage = 60;
  report.lastErrorRecord = -1;
  const int result = RunORVEN("fuzz", dataFile.c_str(), metafile.c_str(), "run.meta",
                              "PERSONNEL", editSets, 2, identifiers, 3, sorted, 2, 0,
                              nullptr, 0, 0, 1000000, 0, 1000, report, nullptr);
  const int status = GetORVENRunStatus();
  const int messages = GetErrorMessageCount();
  std::string seen = "result " + std::to_string(result) + ", status " +
                     std::to_string(status) + ", messages:";
  for (int i = 0; i < messages; ++i) {
    char text[1200];
    if (GetErrorMessage(i, text, sizeof text) != 0) fail("a message that cannot be read", seen);
    seen += "\n  ";
    seen += text;
  }
  switch (result) {
    case 0:
      if (status != QUILLARK_STATUS_FINISHED) fail("a success that did not finish", seen);
      break;
    case -1:
      if (messages < 1) fail("a failure without a message", seen);
      if (status != QUILLARK_STATUS_FINISHED && status != QUILLARK_STATUS_FAILED)
        fail("a failure with the wrong status", seen);
      break;
    default:
      fail("a result that no run answers", seen);
  }
  return 0;
}
