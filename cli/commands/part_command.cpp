#include "cli/commands/part_command.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <memory>
#include <thread>

#include "cli/commands/arguments.h"
#include "cli/commands/exit_codes.h"
#include "cli/host/quillark_library.h"
#include "platform/console.h"
#include "platform/platform.h"

using quillark_host::QuillarkLibrary;

namespace quillark_cli {

namespace {

struct PartRequest {
  std::string source, folder, resultPath;
  unsigned long long offset = 0, length = 0;
  std::vector<std::string> runArguments;
};

// Set when the run that started this part closes its input, or on a stop
// request of the user.  The progress callback passes it on to the library
// on the run's own thread, so a halt asked for before the record loop has
// begun is not lost, and no other thread calls into the library.
std::atomic<bool> g_haltWanted{false};
decltype(&::HaltORVEN) g_halt = nullptr;
PartResult* g_result = nullptr;
std::FILE* g_progress = nullptr;
std::uint64_t g_progressShown = 0;

void onProgress(int, int processed, int, int errorRecords, int errors, double) {
  g_result->processed = processed;
  g_result->errorRecords = errorRecords;
  g_result->errors = errors;
  if (g_haltWanted.load()) g_halt();
  const std::uint64_t now = quillark::platform::tickMillis();
  if (g_progress != nullptr && now - g_progressShown >= 100) {
    g_progressShown = now;
    // Fixed widths: each rewrite covers the one before.
    std::rewind(g_progress);
    std::fprintf(g_progress, "%20lld %11d %11d %11d\n", g_result->lines, processed, errorRecords,
                 errors);
    std::fflush(g_progress);
  }
}

void wantHalt() { g_haltWanted.store(true); }

// Reads standard input to its end: the starting run closes it to halt.
void watchInput() {
  while (std::fgetc(stdin) != EOF) {
  }
  wantHalt();
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// Copies the part's bytes into its own data file, counting its lines (a
// last line without its line feed counts) on the way and finding the first
// whose length differs from its first line's, which by the cut is the
// file's first line's: the part does the check a run of the whole file
// makes before it starts.
bool copyRange(const PartRequest& r, const std::string& target, PartResult* result,
               std::string* error) {
  std::FILE* in = quillark::platform::openFile(r.source.c_str(), "rb");
  if (in == nullptr || !quillark::platform::seekFile(in, r.offset)) {
    *error = "cannot read the data file " + r.source + ": " + std::strerror(errno);
    if (in != nullptr) std::fclose(in);
    return false;
  }
  std::FILE* out = quillark::platform::openFile(target.c_str(), "wb");
  if (out == nullptr) {
    *error = "cannot write " + target + ": " + std::strerror(errno);
    std::fclose(in);
    return false;
  }
  const size_t size = 1 << 20;
  std::unique_ptr<char[]> buffer(new char[size]);
  unsigned long long left = r.length;
  char last = '\n';
  long long& lines = result->lines;
  lines = 0;
  unsigned long long lineStart = 0, at = 0;  // offsets in the range
  long long firstLength = -1;
  auto endLine = [&](unsigned long long end) {
    const long long length = static_cast<long long>(end - lineStart);
    ++lines;
    if (firstLength < 0) {
      firstLength = length;
      return;
    }
    if (length > firstLength) result->longerLine = true;
    if (result->otherLine == 0 && length != firstLength) {
      result->otherLine = lines;
      result->otherLength = length;
    }
  };
  bool ok = true;
  while (left > 0) {
    const size_t want = left < size ? static_cast<size_t>(left) : size;
    const size_t n = std::fread(buffer.get(), 1, want, in);
    if (n == 0) {
      *error = "cannot read the data file " + r.source + ": " +
               (std::ferror(in) ? std::strerror(errno) : "it ended early");
      ok = false;
      break;
    }
    for (const char* feed = buffer.get(), *end = feed + n;
         (feed = static_cast<const char*>(std::memchr(feed, '\n', end - feed))) != nullptr;
         ++feed) {
      const unsigned long long offset = at + static_cast<unsigned long long>(feed - buffer.get());
      endLine(offset);
      lineStart = offset + 1;
    }
    at += n;
    last = buffer[n - 1];
    if (std::fwrite(buffer.get(), 1, n, out) != n) {
      *error = "cannot write " + target + ": " + std::strerror(errno);
      ok = false;
      break;
    }
    left -= n;
  }
  if (last != '\n') endLine(at);
  std::fclose(in);
  if (std::fclose(out) != 0 && ok) {
    *error = "cannot write " + target + ": " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

int runPart(const PartRequest& request) {
  quillark::platform::onStopRequest(wantHalt);
  PartResult result;
  RunArguments a;
  std::string error;
  if (!parseRunArguments(request.runArguments, &a, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kUsage;
  }
  // The tests' way to fail one part of a run that every check before it
  // passed: QUILLARK_TEST_FAILED_PART names the part's folder ("part2").
  const char* failedPart = std::getenv("QUILLARK_TEST_FAILED_PART");
  if (failedPart != nullptr && *failedPart != '\0' &&
      request.folder.size() > std::strlen(failedPart) &&
      request.folder.compare(request.folder.size() - std::strlen(failedPart), std::string::npos,
                             failedPart) == 0) {
    std::fprintf(stderr, "quillark: this part fails, as QUILLARK_TEST_FAILED_PART asks\n");
    return kFailed;
  }
  const std::string data = partDataFile(request.folder);
  if (!copyRange(request, data, &result, &error)) {
    std::fprintf(stderr, "quillark: %s\n", error.c_str());
    return kFailed;
  }
  QuillarkLibrary lib;
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "quillark: cannot load %s\n", quillark::platform::kQuillarkLibraryFile);
    return kFailed;
  }
  if (lib.Initialize_API() != 0 || lib.SetRunFolder(request.folder.c_str()) != 0) {
    result.messages = lib.messages();
    writePartResult(request.resultPath, result);
    return kFailed;
  }
  std::vector<const char*> tags;
  for (const std::string& tag : a.editSetTags) tags.push_back(tag.c_str());
  const ReportOptions during = a.report.duringRunOptions();
  g_halt = lib.HaltORVEN;
  g_result = &result;
  // Progress is shown by the run that started this part; without its file
  // only the display goes short.
  g_progress = quillark::platform::openFile(partProgressFile(request.folder).c_str(), "wb");
  onProgress(0, 0, 0, 0, 0, 0.0);  // the line count, for the whole run's total
  // The starting run lets the part run with kPartRunWord; the end of the
  // input, before it or after, halts the part (one halted before its run
  // runs to halt at once, and so reports its range as every part does).
  if (std::fgetc(stdin) == EOF)
    wantHalt();
  else
    std::thread(watchInput).detach();
  // The tests' way to see how many parts run at once: QUILLARK_TEST_PART_LOG
  // names a file to which each part adds a line as its records begin and
  // one as they end.
  const char* partLog = std::getenv("QUILLARK_TEST_PART_LOG");
  auto logPart = [&](const char* what) {
    if (partLog == nullptr || *partLog == '\0') return;
    std::FILE* log = quillark::platform::openFile(partLog, "ab");
    if (log == nullptr) return;
    std::fprintf(log, "%s %s\n", what, request.folder.c_str());
    std::fclose(log);
  };
  logPart("run");
  int last = result.lines > 0x7fffffff ? 0x7fffffff : static_cast<int>(result.lines - 1);
  if (a.lastGiven && a.lastRecord < last) last = a.lastRecord;  // a part run again
  result.result = lib.RunORVEN(
      a.configuration.c_str(), data.c_str(), a.metafilePath.c_str(), a.metafileName.c_str(),
      a.layoutTag.c_str(), tags.data(), static_cast<int>(tags.size()), a.identifierTags.data(),
      static_cast<int>(a.identifierTags.size()), a.sortedIdentifierTags.data(),
      static_cast<int>(a.sortedIdentifierTags.size()), a.runFlags, a.editOptions.data(),
      static_cast<int>(a.editOptions.size()), 0, last, a.suppressErrorRecords ? 1 : 0,
      a.detailedErrorLimit, during, onProgress);
  result.status = lib.GetORVENRunStatus();
  logPart("done");
  g_result = nullptr;
  if (g_progress != nullptr) std::fclose(g_progress);
  g_progress = nullptr;
  result.messages = lib.messages();
  lib.Uninitialize_API();
  // The part's copy of its records goes now, while the other parts still
  // run, rather than with the parts' folder after the merge.
  quillark::platform::removeFile(data);
  if (!writePartResult(request.resultPath, result)) {
    std::fprintf(stderr, "quillark: cannot write %s: %s\n", request.resultPath.c_str(),
                 std::strerror(errno));
    return kFailed;
  }
  return kPassed;
}

}  // namespace

std::string partDataFile(const std::string& folder) {
  return folder + quillark::platform::pathSeparator() + "part.dat";
}

std::string partProgressFile(const std::string& folder) {
  return folder + quillark::platform::pathSeparator() + "progress.txt";
}

bool readPartProgress(const std::string& path, PartProgress* p) {
  std::FILE* file = quillark::platform::openFile(path.c_str(), "rb");
  if (file == nullptr) return false;
  const bool read =
      std::fscanf(file, "%lld %d %d %d", &p->lines, &p->processed, &p->errorRecords, &p->errors) == 4;
  std::fclose(file);
  return read;
}

std::vector<std::string> partArguments(const std::string& source, unsigned long long offset,
                                       unsigned long long length, const std::string& folder,
                                       const std::string& resultPath,
                                       const std::vector<std::string>& runArguments) {
  std::vector<std::string> args = {"part",     "--source", source,
                                   "--offset", std::to_string(offset),
                                   "--length", std::to_string(length),
                                   "--folder", folder,
                                   "--result", resultPath,
                                   "--"};
  args.insert(args.end(), runArguments.begin(), runArguments.end());
  return args;
}

bool writePartResult(const std::string& path, const PartResult& r) {
  std::FILE* file = quillark::platform::openFile(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "status %d\nresult %d\nlines %lld\nprocessed %d\nerror-records %d\nerrors %d\n",
               r.status, r.result, r.lines, r.processed, r.errorRecords, r.errors);
  if (r.otherLine > 0)
    std::fprintf(file, "other-line %lld\nother-length %lld\n", r.otherLine, r.otherLength);
  if (r.longerLine) std::fputs("longer-line 1\n", file);
  for (const std::string& m : r.messages) std::fprintf(file, "message %s\n", escaped(m).c_str());
  std::fputs("end\n", file);
  const bool written = std::ferror(file) == 0;
  return std::fclose(file) == 0 && written;
}

bool readPartResult(const std::string& path, PartResult* out) {
  std::FILE* file = quillark::platform::openFile(path.c_str(), "rb");
  if (file == nullptr) return false;
  PartResult r;
  std::string line;
  bool ended = false;
  int fields = 0;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    const long long number = std::atoll(value.c_str());
    if (key == "status") r.status = static_cast<int>(number), ++fields;
    else if (key == "result") r.result = static_cast<int>(number), ++fields;
    else if (key == "lines") r.lines = number, ++fields;
    else if (key == "processed") r.processed = static_cast<int>(number), ++fields;
    else if (key == "error-records") r.errorRecords = static_cast<int>(number), ++fields;
    else if (key == "errors") r.errors = static_cast<int>(number), ++fields;
    else if (key == "other-line") r.otherLine = number;
    else if (key == "other-length") r.otherLength = number;
    else if (key == "longer-line") r.longerLine = number != 0;
    else if (key == "message") r.messages.push_back(unescaped(value));
    else if (key == "end") ended = true;
    line.clear();
  }
  std::fclose(file);
  if (!ended || fields != 6) return false;
  *out = r;
  return true;
}

Command definePartCommand(CLI::App& program) {
  auto request = std::make_shared<PartRequest>();
  CLI::App* app = program.add_subcommand("part", "");
  app->group("");  // started by `quillark run --jobs`, not by people
  app->add_option("--source", request->source)->required();
  app->add_option("--offset", request->offset)->required();
  app->add_option("--length", request->length)->required();
  app->add_option("--folder", request->folder)->required();
  app->add_option("--result", request->resultPath)->required();
  app->add_option("run-arguments", request->runArguments);
  return {app, [request]() { return runPart(*request); }};
}

}  // namespace quillark_cli
