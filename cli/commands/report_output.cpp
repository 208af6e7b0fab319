#include "cli/commands/report_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/terminal/stdout_aside.h"
#include "database/report_database.h"
#include "database/sqlite_database.h"
#include "platform/console.h"
#include "platform/platform.h"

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

// Why a report could not be written: what the system says when this
// process tries again, by opening the file for appending and adding one
// byte (which a full disk or a device such as /dev/full refuses).  The file
// is then put back as it was: removed when the attempt made it, cut back to
// its size otherwise.  The error database is never touched.
std::string writeProblem(const std::string& name, const std::string& database) {
  if (platform::isSameFile(name.c_str(), database.c_str())) return "it is the error database";
  std::uint64_t before = 0;
  const bool existed = platform::fileSize(name.c_str(), &before);
  errno = 0;
  std::FILE* file = std::fopen(name.c_str(), "ab");
  if (file == nullptr) return errno != 0 ? std::strerror(errno) : "it cannot be created";
  errno = 0;
  const bool wrote = std::fputc('\n', file) != EOF && std::fflush(file) == 0;
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  const int closeErrno = errno;
  std::error_code ignored;
  if (!existed)
    platform::removeFile(name);
  else if (wrote && closed)
    std::filesystem::resize_file(name, before, ignored);
  if (!wrote) return writeErrno != 0 ? std::strerror(writeErrno) : "it cannot be written";
  if (!closed) return closeErrno != 0 ? std::strerror(closeErrno) : "it cannot be written";
  return "it was not written whole";
}

}  // namespace

std::vector<NamedFile> reportFiles(const ReportArguments& r) {
  ReportArguments copy = r;
  std::vector<NamedFile> files;
  for (const Target& t : targetsOf(copy)) {
    if (*t.have && isStandardOutput(*t.name)) continue;
    const std::string what = *t.have ? (t.failureBit == 1 ? "--summary" : "--report")
                                     : "the " + lower(t.label);
    files.push_back({what, fileName(t, copy.reportFormat)});
  }
  return files;
}

bool reportsToStandardOutput(const ReportArguments& r) {
  ReportArguments copy = r;
  for (const Target& t : targetsOf(copy))
    if (*t.have && isStandardOutput(*t.name)) return true;
  return false;
}

std::string databaseProblem(const std::string& path) {
  std::FILE* file = platform::openFile(path.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno);
  std::fclose(file);
  quillark::db::Connection db;
  if (!db.open(path, quillark::db::OpenMode::kReadOnly)) return db.error();
  const char* missing = nullptr;
  if (!quillark::db::findMissingErrorTable(db, &missing)) return db.error();
  if (missing != nullptr)
    return std::string("it is not an error database (it has no table ") + missing + ")";
  return "it could not be read";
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
                   shown.c_str(), writeProblem(shown, database).c_str());
    }
    if (!t.temporary.empty()) platform::removeFile(t.temporary);
  }
  return code;
}

}  // namespace quillark_cli
