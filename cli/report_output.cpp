#include "cli/report_output.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/stdout_aside.h"
#include "platform/console.h"

namespace platform = quillark::platform;

namespace quillark_cli {

namespace {

// One report file a request asks for, with the bit of WriteEditsReport's
// result that says it failed.
struct Target {
  const char* label;
  std::string* name;
  bool* have;
  int failureBit;
  std::string temporary;  // where a report for standard output is written
};

// "Detailed report" as a sentence names it: "detailed report".
std::string lower(const char* label) {
  std::string text = label;
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && text.compare(0, 3, "CSV") != 0)
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The file the library writes for a target: the name given, or its default
// by the library's own rules.
std::string fileName(const Target& t, int format) {
  if (format == QUILLARK_REPORT_CSV) return *t.have ? *t.name : "default_report.csv";
  if (t.failureBit == 2) return *t.have && !blank(*t.name) ? *t.name : "default_report.txt";
  return *t.have && !t.name->empty() && (*t.name)[0] != ' ' ? *t.name
                                                             : "default_report_summary.txt";
}

std::vector<Target> targetsOf(ReportArguments& r) {
  std::vector<Target> targets;
  if (r.reportFormat == QUILLARK_REPORT_CSV) {
    targets.push_back({"CSV export", &r.reportFileName, &r.haveReport, 2, ""});
    return targets;
  }
  if (r.reportSelection == QUILLARK_SELECT_DETAILED || r.reportSelection == QUILLARK_SELECT_BOTH)
    targets.push_back({"Detailed report", &r.reportFileName, &r.haveReport, 2, ""});
  if (r.reportSelection == QUILLARK_SELECT_SUMMARY || r.reportSelection == QUILLARK_SELECT_BOTH)
    targets.push_back({"Summary report", &r.summaryFileName, &r.haveSummary, 1, ""});
  return targets;
}

// Why a file cannot be created: what the system says when this process
// tries.  A file made by the attempt is removed again.
std::string creationProblem(const std::string& name) {
  std::FILE* before = std::fopen(name.c_str(), "rb");
  if (before != nullptr) std::fclose(before);
  errno = 0;
  std::FILE* file = std::fopen(name.c_str(), "ab");
  if (file == nullptr) return errno != 0 ? std::strerror(errno) : "it cannot be created";
  std::fclose(file);
  if (before == nullptr) std::remove(name.c_str());
  return "it was not written whole (a full disk, or the name of the error database)";
}

}  // namespace

bool reportsToStandardOutput(const ReportArguments& r) {
  ReportArguments copy = r;
  for (const Target& t : targetsOf(copy))
    if (*t.have && isStandardOutput(*t.name)) return true;
  return false;
}

std::string databaseProblem(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno);
  std::fclose(file);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string reason = rc == SQLITE_OK ? "it is not an error database" : sqlite3_errmsg(db);
  sqlite3_close(db);
  return reason;
}

int writeReports(quillark_host::QuillarkLibrary& lib, const std::string& database,
                 const ReportArguments& request, std::vector<ResultLine>* written) {
  ReportArguments r = request;
  std::vector<Target> targets = targetsOf(r);
  for (Target& t : targets) {
    if (!*t.have || !isStandardOutput(*t.name)) continue;
    int fd = platform::createTemporaryFile(&t.temporary);
    if (fd < 0) {
      std::fprintf(stderr, "quillark: cannot make a temporary file for the %s: %s\n",
                   lower(t.label).c_str(), std::strerror(errno));
      return t.failureBit;
    }
    platform::closeDescriptor(fd);
    *t.name = t.temporary;
  }
  int code = lib.WriteEditsReport(database.c_str(), r.options());
  if (code == 4)
    std::fprintf(stderr, "quillark: cannot open the error database %s: %s\n", database.c_str(),
                 databaseProblem(database).c_str());
  else if (code == 8)
    std::fprintf(stderr, "quillark: the library does not know report format %d\n", r.reportFormat);
  for (Target& t : targets) {
    const std::string shown = t.temporary.empty() ? fileName(t, r.reportFormat) : "-";
    if (code == 0 || (code < 4 && (code & t.failureBit) == 0)) {
      if (!t.temporary.empty()) {
        platform::setBinaryMode(stdout, true);
        if (!copyFileTo(t.temporary, stdout, t.temporary, "-")) {
          std::fprintf(stderr, "quillark: cannot write the %s to standard output: %s\n",
                       lower(t.label).c_str(), std::strerror(errno));
          code |= t.failureBit;
        }
        platform::setBinaryMode(stdout, false);
      }
      if ((code & t.failureBit) == 0)
        written->push_back({t.label, t.temporary.empty() ? shown : "standard output"});
    } else if (code < 4) {
      std::fprintf(stderr, "quillark: cannot write the %s %s: %s\n", lower(t.label).c_str(),
                   shown.c_str(),
                   creationProblem(shown).c_str());
    }
    if (!t.temporary.empty()) std::remove(t.temporary.c_str());
  }
  return code;
}

}  // namespace quillark_cli
