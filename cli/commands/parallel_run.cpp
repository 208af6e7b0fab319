#include "cli/commands/parallel_run.h"

#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/commands/check_command.h"
#include "cli/commands/commands.h"
#include "cli/commands/data_split.h"
#include "cli/commands/exit_codes.h"
#include "cli/terminal/messages.h"
#include "cli/commands/part_command.h"
#include "cli/commands/part_merge.h"
#include "cli/commands/record_count.h"
#include "cli/terminal/progress_display.h"
#include "cli/commands/report_output.h"
#include "cli/commands/run_folder.h"
#include "cli/commands/run_result.h"
#include "platform/child_process.h"
#include "platform/console.h"
#include "platform/local_time.h"
#include "platform/platform.h"

using quillark_host::QuillarkLibrary;
namespace fs = std::filesystem;

namespace quillark_cli {

namespace {

std::atomic<bool> g_stopRequested{false};

void onStop() { g_stopRequested.store(true); }

// Why the run of `a` cannot be cut into parts, or empty when it can.
std::string sequentialOption(const RunArguments& a) {
  if (a.report.stopOnCleanRecord) return "--stop-on-clean";
  if (a.report.errorsOnlySummary) return "--errors-only-summary";
  if (a.firstRecord != 0 || a.lastGiven) return "a record range (--first, --last)";
  if (isStandardOutput(a.dataFileName)) return "--data -";
  return std::string();
}

// One job a core for a file of kParallelRecords or more, else one.
int defaultJobs(const DataShape& shape) {
  if (shape.recordsInFile < kParallelRecords) return 1;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? static_cast<int>(cores) : 1;
}

std::string joined(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

std::string elapsedText(std::time_t start, std::time_t end) {
  long long seconds = static_cast<long long>(std::difftime(end, start));
  const long long days = seconds / 86400;
  seconds -= days * 86400;
  char text[100];
  const int h = static_cast<int>(seconds / 3600), m = static_cast<int>(seconds % 3600 / 60),
            s = static_cast<int>(seconds % 60);
  if (days > 0)
    std::snprintf(text, sizeof text, "%sd, %.2dh:%.2dm:%.2ds", std::to_string(days).c_str(), h, m, s);
  else
    std::snprintf(text, sizeof text, "%.2dh:%.2dm:%.2ds", h, m, s);
  return text;
}

std::string readWhole(const std::string& path) {
  std::string bytes;
  std::FILE* file = quillark::platform::openFile(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

struct Part {
  DataRange range;
  std::string folder;
  quillark::platform::ChildProcess process;
  int exitCode = -1;
  bool haveResult = false;
  PartResult result;
  std::string resultPath() const { return folder + quillark::platform::pathSeparator() + "result.txt"; }
  std::string outputPath() const { return folder + quillark::platform::pathSeparator() + "output.txt"; }
  std::string database() const {
    const char sep = quillark::platform::pathSeparator();
    return folder + sep + "ORVEN Databases" + sep + "errors.db";
  }
  std::string log() const { return folder + quillark::platform::pathSeparator() + "edits_log.txt"; }
};

// The folder that holds the parts while they run, removed however the run
// ends.
class PartsFolder {
 public:
  bool make(const std::string& under, std::string* error) {
    std::error_code code;
    for (int n = 1; n < 1000; ++n) {
      const fs::path candidate = fs::path(under) / ("parts." + std::to_string(n));
      if (fs::create_directory(candidate, code)) {
        path_ = candidate.string();
        return true;
      }
      if (code) break;
    }
    *error = "cannot make a folder for the parts in " + under + ": " +
             (code ? code.message() : std::string("every name is taken"));
    return false;
  }
  ~PartsFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The run folder's lock, held while the parts run, so that no other run
// replaces the error database meanwhile.
class FolderLock {
 public:
  ~FolderLock() {
    if (locked_) quillark::platform::unlockFile(handle_);
  }
  quillark::platform::LockResult take(const std::string& path) {
    const auto r = quillark::platform::lockFile(path, &handle_);
    locked_ = r == quillark::platform::LockResult::kLocked;
    return r;
  }

 private:
  quillark::platform::LockHandle handle_ = 0;
  bool locked_ = false;
};

// The parts' progress, summed, on the run's display.
// Nothing is shown before every part has counted its lines: the total is
// the whole run's from the first report on.
void showProgress(const std::vector<std::unique_ptr<Part>>& parts, std::uint64_t startMillis,
                  ProgressDisplay* display) {
  ProgressCounts c;
  long long total = 0;
  for (const auto& part : parts) {
    PartProgress p;
    if (part->haveResult) {
      p.lines = part->result.lines;
      p.processed = part->result.processed;
      p.errorRecords = part->result.errorRecords;
      p.errors = part->result.errors;
    } else if (!readPartProgress(partProgressFile(part->folder), &p)) {
      return;
    }
    total += p.lines;
    c.processed += p.processed;
    c.errorRecords += p.errorRecords;
    c.errors += p.errors;
  }
  c.total = total > 0x7fffffff ? 0x7fffffff : static_cast<int>(total);
  const std::uint64_t now = quillark::platform::tickMillis();
  if (c.processed > 0)
    c.secondsRemaining = (c.total - c.processed) * ((now - startMillis) / 1000.0) / c.processed;
  display->update(c, now);
}

// What a run does with its parts as they end, in the order of the file
// (on a thread of its own: FollowerThread).
struct PartFollower {
  // Part k and every part before it have ended (its result read); false:
  // call no more.
  std::function<bool(size_t)> ended;
  // Every part that has ended has been passed to ended(), and the run goes
  // on: a time to do what waits on no part.  False: call no more.
  std::function<bool()> waiting;
};

// How often the parts' progress files are read.
constexpr int kProgressMillis = 100;

// A PartFollower run on a thread of its own, so that the loop that watches
// the parts is never held up by a merge: a part that ends gives its slot
// to the next one at once.  ended(k) is called in file order, each k once,
// by the thread that watches the parts; the parts' results it has read are
// then the follower's to read, and not written again until finish() has
// returned.  Not copyable.
class FollowerThread {
 public:
  explicit FollowerThread(const PartFollower& follower) : follower_(follower) {
    try {
      thread_ = std::thread([this]() { follow(); });
    } catch (const std::system_error&) {
      inline_ = true;  // no thread to be had: followed on the caller's
    }
  }
  ~FollowerThread() { finish(); }
  FollowerThread(const FollowerThread&) = delete;
  FollowerThread& operator=(const FollowerThread&) = delete;

  void ended(size_t k) {
    if (inline_) {
      following_ = following_ && follower_.ended(k);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_.push_back(k);
    }
    changed_.notify_one();
  }

  // Every part that was to end has been passed to ended(): waits until the
  // follower is done with them.
  void finish() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }

 private:
  void follow() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this]() { return closed_ || !ended_.empty(); });
      if (ended_.empty()) return;
      std::vector<size_t> batch;
      batch.swap(ended_);
      lock.unlock();
      for (size_t k : batch) following_ = following_ && follower_.ended(k);
      lock.lock();
      // Nothing more has ended: the time to do what waits on no part.
      if (ended_.empty() && !closed_ && following_) {
        lock.unlock();
        following_ = follower_.waiting();
        lock.lock();
      }
    }
  }

  const PartFollower& follower_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<size_t> ended_;
  bool closed_ = false;
  bool following_ = true;
  bool inline_ = false;
  std::thread thread_;
};

// Starts the parts of a run in file order and lets them run their records
// `slots` at a time.  A part copies its bytes as soon as it starts, then
// waits for a word on its input before its records: the first `slots`
// parts get it at once; the others start once those have copied their
// bytes (their own copies then share the disk with no other), and each
// gets its word as a running part ends.  A call that returns false has set
// *error (a part that cannot be started).  Not copyable; one thread uses it.
class PartLauncher {
 public:
  PartLauncher(std::vector<std::unique_ptr<Part>>& parts, const RunArguments& a, size_t slots)
      : parts_(parts),
        a_(a),
        slots_(slots < 1 ? 1 : slots),
        program_(quillark::platform::executablePath()),
        runArguments_(partRunArguments(a)) {}
  PartLauncher(const PartLauncher&) = delete;
  PartLauncher& operator=(const PartLauncher&) = delete;

  // Starts the first parts and lets them run.
  bool begin(std::string* error) {
    while (started_ < parts_.size() && started_ < slots_)
      if (!startNext(error)) return false;
    while (told_ < started_) tellNext();
    return true;
  }

  // Starts the parts not started yet once every part let run has copied
  // its bytes (its progress file is there).
  bool startOnceCopied(std::string* error) {
    PartProgress p;
    for (size_t k = 0; k < told_; ++k)
      if (parts_[k]->process.running() &&
          !readPartProgress(partProgressFile(parts_[k]->folder), &p))
        return true;
    return startAll(error);
  }

  bool startAll(std::string* error) {
    while (started_ < parts_.size())
      if (!startNext(error)) return false;
    return true;
  }

  // Looks at every part started, *running true while one still runs.  The
  // places of the parts let run that have ended go to the next parts
  // (unless `halting`: the parts not let run then only halt).
  bool look(bool halting, bool* running, std::string* error) {
    *running = false;
    size_t runningTold = 0;
    for (size_t k = 0; k < started_; ++k) {
      Part& part = *parts_[k];
      if (part.process.running() && !part.process.wait(0, &part.exitCode)) {
        *running = true;
        if (k < told_) ++runningTold;
      }
    }
    for (; !halting && told_ < parts_.size() && runningTold < slots_; ++runningTold) {
      if (told_ == started_ && !startNext(error)) return false;
      tellNext();
      *running = true;
    }
    return true;
  }

  size_t started() const { return started_; }
  const std::vector<quillark::platform::ChildProcess*>& processes() const { return processes_; }

 private:
  bool startNext(std::string* error) {
    Part& part = *parts_[started_];
    if (!quillark::platform::createDirectory(part.folder)) {
      *error = "cannot make the folder " + part.folder;
      return false;
    }
    quillark::platform::removeFile(part.resultPath());  // a part run again leaves its own
    quillark::platform::removeFile(partProgressFile(part.folder));
    part.haveResult = false;
    if (!part.process.start(program_,
                            partArguments(a_.dataFileName, part.range.offset, part.range.length,
                                          part.folder, part.resultPath(), runArguments_),
                            part.outputPath(), error))
      return false;
    processes_.push_back(&part.process);
    ++started_;
    return true;
  }

  // A part that has ended already is seen ending; its word is lost.
  void tellNext() { parts_[told_++]->process.writeInput(kPartRunWord); }

  std::vector<std::unique_ptr<Part>>& parts_;
  const RunArguments& a_;
  const size_t slots_;
  const std::string program_;
  const std::vector<std::string> runArguments_;
  std::vector<quillark::platform::ChildProcess*> processes_;
  size_t started_ = 0, told_ = 0;
};

// Starts the parts and waits for all of them, `slots` of them running
// their records at once (PartLauncher), each passed to `follower` as it and
// every part before it have ended.  A stop request closes every part's
// input, which halts it (one that has not run yet stops at its first
// records); the parts not started by then are started all the same, since
// every part's count of its lines makes the whole run's.
bool runParts(std::vector<std::unique_ptr<Part>>& parts, const RunArguments& a, size_t slots,
              std::string* error, const PartFollower* follower = nullptr) {
  PartLauncher launcher(parts, a, slots);
  if (!launcher.begin(error)) return false;
  ProgressDisplay display = ProgressDisplay::forStandardError(a.quiet);
  const std::uint64_t startMillis = quillark::platform::tickMillis();
  std::uint64_t progressDue = startMillis;
  bool halting = false;
  size_t next = 0;
  std::unique_ptr<FollowerThread> following;
  if (follower != nullptr) following = std::make_unique<FollowerThread>(*follower);
  for (;;) {
    std::uint64_t now = quillark::platform::tickMillis();
    if (now >= progressDue) {
      showProgress(parts, startMillis, &display);
      progressDue = now + kProgressMillis;
      if (!halting && !launcher.startOnceCopied(error)) return false;
    }
    if (g_stopRequested.load() && !halting) {
      if (!launcher.startAll(error)) return false;
      for (auto& part : parts) part->process.closeInput();
      halting = true;
    }
    bool running = false;
    if (!launcher.look(halting, &running, error)) return false;
    while (following && next < launcher.started() && !parts[next]->process.running()) {
      Part& part = *parts[next];
      part.haveResult = readPartResult(part.resultPath(), &part.result);
      following->ended(next++);
    }
    if (!running) break;
    // The wait ends when a part does, so that it is followed at once, or
    // when the progress is due (a stop request is seen then at the latest).
    now = quillark::platform::tickMillis();
    const int pause = progressDue > now ? static_cast<int>(progressDue - now) : 0;
    quillark::platform::ChildProcess::waitForAny(launcher.processes(), pause);
  }
  if (following) following->finish();
  for (auto& part : parts) part->haveResult = readPartResult(part->resultPath(), &part->result);
  showProgress(parts, startMillis, &display);
  display.clear();
  return true;
}

bool passed(const Part& p) {
  return p.haveResult && p.exitCode == kPassed && p.result.status != QUILLARK_STATUS_FAILED &&
         p.result.status != 0;
}

// True when the part failed, said on standard error with the part's own
// messages and output.
bool failed(const Part& p, size_t k, size_t count, const RunArguments& a) {
  if (passed(p)) return false;
  std::fprintf(stderr, "quillark: part %zu of %zu (bytes %llu to %llu of %s) failed\n", k + 1,
               count, static_cast<unsigned long long>(p.range.offset),
               static_cast<unsigned long long>(p.range.offset + p.range.length),
               a.dataFileName.c_str());
  if (p.haveResult) printMessages(explainedMessages(p.result.messages, a.metafilePath));
  const std::string output = readWhole(p.outputPath());
  std::fwrite(output.data(), 1, output.size(), stderr);
  return true;
}

// Appends the parts' run logs, in order, into the run's log.
void writeRunLog(const std::vector<std::unique_ptr<Part>>& parts, const std::string& path) {
  std::FILE* log = quillark::platform::openFile(path.c_str(), "wb");
  if (log == nullptr) {
    std::fprintf(stderr, "quillark: cannot write the run log %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return;
  }
  for (const auto& part : parts) {
    const std::string bytes = readWhole(part->log());
    std::fwrite(bytes.data(), 1, bytes.size(), log);
  }
  if (std::fclose(log) != 0)
    std::fprintf(stderr, "quillark: cannot write the run log %s: %s\n", path.c_str(),
                 std::strerror(errno));
}

}  // namespace

std::vector<std::string> partRunArguments(const RunArguments& a) {
  std::vector<std::string> args = {"--metafile", a.metafilePath, "--layout", a.layoutTag,
                                   "--data", "part.dat", "--config", a.configuration,
                                   "--metafile-name", a.metafileName, "--quiet"};
  for (const std::string& tag : a.editSetTags) args.insert(args.end(), {"--editset", tag});
  if (!a.identifierTags.empty()) args.insert(args.end(), {"--id", joined(a.identifierTags)});
  if (!a.sortedIdentifierTags.empty())
    args.insert(args.end(), {"--sort", joined(a.sortedIdentifierTags)});
  args.insert(args.end(), {"--flags", std::to_string(a.runFlags)});
  for (const std::string& option : a.editOptionTexts) args.insert(args.end(), {"--option", option});
  if (a.lastGiven) args.insert(args.end(), {"--last", std::to_string(a.lastRecord)});
  if (a.suppressErrorRecords) args.push_back("--suppress-error-records");
  args.insert(args.end(), {"--detail-limit", std::to_string(a.detailedErrorLimit)});
  return args;
}

std::vector<std::string> mergedMessages(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> all;
  if (parts.empty()) return all;
  all = parts[0];
  for (size_t k = 1; k < parts.size(); ++k) {
    size_t common = 0;
    while (common < parts[k].size() && common < parts[0].size() &&
           parts[k][common] == parts[0][common])
      ++common;
    all.insert(all.end(), parts[k].begin() + static_cast<long>(common), parts[k].end());
  }
  return all;
}

RunCut cutRun(const RunArguments& a) {
  RunCut cut;
  cut.jobs = a.jobs;
  if (a.jobs == 1) return cut;
  cut.sequential = sequentialOption(a);
  if (!cut.sequential.empty()) return cut;
  if (!measureDataShape(a.dataFileName, &cut.shape, &cut.error)) {
    if (a.jobs > 1) cut.kind = RunCut::kUnreadable;
    return cut;
  }
  if (a.jobs <= 0) cut.jobs = defaultJobs(cut.shape);
  if (cut.jobs <= 1) return cut;
  const char* twoWaves = std::getenv("QUILLARK_TEST_TWO_WAVES");
  const bool large = (twoWaves != nullptr && *twoWaves != '\0') ||
                     cut.shape.recordsInFile / cut.jobs >= kTwoWaveRecords;
  if (!splitDataFile(a.dataFileName, large ? twoWaveShares(cut.jobs) : equalShares(cut.jobs),
                     &cut.shape, &cut.ranges, &cut.error))
    cut.kind = RunCut::kUnreadable;
  else if (cut.ranges.size() >= 2)
    cut.kind = RunCut::kParts;
  return cut;
}

bool runInParts(QuillarkLibrary& lib, const RunArguments& a, const RunCut& cut, int editsNotRun,
                int* exitCode, RunOutcome* outcome) {
  switch (cut.kind) {
    case RunCut::kParts:
      break;
    case RunCut::kOneJob:
      if (!cut.sequential.empty() && a.jobs > 1)
        std::fprintf(stderr, "quillark: %s runs as one job\n", cut.sequential.c_str());
      return false;
    case RunCut::kUnreadable:
      std::fprintf(stderr, "quillark: %s\n", cut.error.c_str());
      *exitCode = kFailed;
      return true;
  }
  const DataShape& shape = cut.shape;
  const std::vector<DataRange>& ranges = cut.ranges;
  const int jobs = cut.jobs;
  std::string error;
  if (!lib.loaded() || !lib.missing().empty()) {
    std::fprintf(stderr, "quillark: cannot load %s\n", quillark::platform::kQuillarkLibraryFile);
    *exitCode = kFailed;
    return true;
  }
  // From here on a stop request halts the parts (none is lost between
  // their start and the first look at it).
  g_stopRequested.store(false);
  quillark::platform::onStopRequest(onStop);
  const std::time_t start = std::time(nullptr);
  const RunFolderFiles runFiles = runFolderFiles(a.runFolder);
  const std::string database = runFiles.database;
  const std::string databaseFolder = database.substr(0, database.find_last_of("\\/"));
  const std::string runFolder = databaseFolder.substr(0, databaseFolder.find_last_of("\\/"));
  *exitCode = kFailed;
  FolderLock lock;
  const char sep = quillark::platform::pathSeparator();
  if (!quillark::platform::createDirectory(databaseFolder)) {
    std::fprintf(stderr, "quillark: cannot make the folder %s: %s\n", databaseFolder.c_str(),
                 std::strerror(errno));
    return true;
  }
  if (lock.take(runFolder + sep + "edits_run.lock") == quillark::platform::LockResult::kBusy) {
    std::fprintf(stderr, "quillark: Another run is using the error database. (%s)\n",
                 database.c_str());
    return true;
  }
  PartsFolder folder;
  if (!folder.make(databaseFolder, &error)) {
    std::fprintf(stderr, "quillark: %s\n", error.c_str());
    return true;
  }
  std::vector<std::unique_ptr<Part>> parts;
  for (size_t k = 0; k < ranges.size(); ++k) {
    auto part = std::make_unique<Part>();
    part->range = ranges[k];
    part->folder = folder.path() + sep + "part" + std::to_string(k + 1);
    parts.push_back(std::move(part));
  }
  // With a report on standard output, everything else goes to standard
  // error.
  std::FILE* console = reportsToStandardOutput(a.report) ? stderr : stdout;
  std::fprintf(console, "Start time: %s", quillark::platform::calendarText(start).c_str());
  std::fflush(console);
  // Without a detailed error limit each part is merged as soon as it and
  // every part before it have ended, while the others still run: the parts
  // up to the first halted one, as below.  (With a limit, whether a part
  // keeps its detail, or runs again, is known only once all have ended.)
  PartMerge merge;
  const bool asTheyEnd = a.detailedErrorLimit <= 0;
  int nextFirst = 0;
  PartFollower follower;
  follower.ended = [&](size_t k) {
    const Part& part = *parts[k];
    if (!passed(part) || !merge.add({part.database(), nextFirst, true})) return false;
    nextFirst += part.result.processed;
    return part.result.status != QUILLARK_STATUS_HALTED;
  };
  // The parts added are copied while the next one runs: once it ends, only
  // its own copy is left.
  follower.waiting = [&]() { return merge.copyAdded(); };
  if (!runParts(parts, a, static_cast<size_t>(jobs), &error, asTheyEnd ? &follower : nullptr)) {
    std::fprintf(stderr, "quillark: %s\n", error.c_str());
    return true;
  }
  // A part that failed fails the run, with its own words; the previous
  // error database stays.
  for (size_t k = 0; k < parts.size(); ++k)
    if (failed(*parts[k], k, parts.size(), a)) return true;
  // The whole run as a run halted at the first record not done by every
  // earlier part: the parts up to the first halted one.
  size_t included = parts.size();
  for (size_t k = 0; k < parts.size(); ++k)
    if (parts[k]->result.status == QUILLARK_STATUS_HALTED) {
      included = k + 1;
      break;
    }
  const bool halted = parts[included - 1]->result.status == QUILLARK_STATUS_HALTED;
  long long lines = 0, processed = 0;
  bool warned = false;
  for (const auto& part : parts) {
    // The first line of another length in the whole file, as the check
    // before a run of one job names it.
    if (!warned && part->result.otherLine > 0) {
      std::fprintf(stderr, "quillark: %s\n",
                   otherLengthWarning(lines + part->result.otherLine, a.dataFileName,
                                      part->result.otherLength, shape.recordSize)
                       .c_str());
      warned = true;
    }
    lines += part->result.lines;
    processed += part->result.processed;
  }
  // A line longer than the first is read in pieces, each a record: every
  // record after it has another number in a run of the whole file than in
  // a part, and that run stops at its line count, which no part can know.
  bool longer = false;
  for (size_t k = 0; k < included; ++k) longer = longer || parts[k]->result.longerLine;
  if (longer && halted) {
    std::fprintf(stderr, "quillark: the data file has lines longer than its first, which only a"
                         " run of one job numbers as it should; halted, the run keeps the previous"
                         " error database (run it again with --jobs 1)\n");
    return true;
  }
  if (!halted && (longer || processed != lines)) {
    std::fprintf(stderr, "quillark: the data file has lines longer than its first; it runs as"
                         " one job\n");
    return false;
  }
  // The detailed error limit counts over the whole file: the parts after
  // the one in which it is reached store no detail, and that one, unless
  // it is the first, runs again with what is left of the limit.
  std::vector<bool> detailed(included, true);
  if (a.detailedErrorLimit > 0) {
    long long before = 0;
    for (size_t k = 0; k < included; ++k) {
      if (before >= a.detailedErrorLimit) {
        detailed[k] = false;
      } else if (k > 0 && before + parts[k]->result.errors >= a.detailedErrorLimit) {
        RunArguments again = a;
        again.detailedErrorLimit = static_cast<int>(a.detailedErrorLimit - before);
        again.lastGiven = true;  // the same records, halted or not
        again.lastRecord = parts[k]->result.processed - 1;
        std::vector<std::unique_ptr<Part>> rerun;
        rerun.push_back(std::move(parts[k]));
        // The part must run to where it ran before, even after a stop
        // request (a second one ends the program).
        g_stopRequested.store(false);
        const bool ran = runParts(rerun, again, 1, &error);
        parts[k] = std::move(rerun[0]);
        if (!ran) {
          std::fprintf(stderr, "quillark: %s\n", error.c_str());
          return true;
        }
        if (failed(*parts[k], k, parts.size(), a)) return true;
      }
      before += parts[k]->result.errors;
    }
  }
  std::vector<MergedPart> merged;
  std::vector<std::vector<std::string>> messages;
  int first = 0;
  int result = 0;
  for (size_t k = 0; k < included; ++k) {
    merged.push_back({parts[k]->database(), first, detailed[k]});
    first += parts[k]->result.processed;
    messages.push_back(parts[k]->result.messages);
    if (parts[k]->result.result != 0) result = parts[k]->result.result;
  }
  WholeRun whole;
  whole.dataFileName = a.dataFileName;
  whole.recordsInFile = shape.recordsInFile;
  whole.firstRecord = 0;
  whole.lastRecord = lines > 0x7fffffff ? 0x7fffffff : static_cast<int>(lines - 1);
  const std::time_t end = std::time(nullptr);
  whole.startOfRun = quillark::platform::dateTimeText(start);
  whole.endOfRun = quillark::platform::dateTimeText(end);
  whole.elapsedTime = elapsedText(start, end);
  if (!asTheyEnd)
    for (const MergedPart& part : merged)
      if (!merge.add(part)) break;
  if (merge.parts() != included || !merge.finish(whole)) {
    const std::string why = merge.error().empty() ? "a part was not merged" : merge.error();
    std::fprintf(stderr, "quillark: cannot merge the parts' error databases: %s\n", why.c_str());
    return true;
  }
  if (!quillark::platform::replaceFile(merged[0].database, database)) {
    std::fprintf(stderr, "quillark: cannot replace %s: %s\n", database.c_str(),
                 std::strerror(errno));
    return true;
  }
  std::fprintf(console, "End time: %s", quillark::platform::calendarText(end).c_str());
  std::vector<ResultLine> files;
  writeRunLog(parts, runFiles.runLog);
  printMessages(explainedMessages(mergedMessages(messages), a.metafilePath));
  RunOutcome o;
  o.editsNotRun = editsNotRun;
  o.result = result;
  o.status = halted ? QUILLARK_STATUS_HALTED : QUILLARK_STATUS_FINISHED;
  o.total = static_cast<int>(whole.lastRecord + 1);
  readRunTotals(database, &o);
  o.reportCode = writeReports(lib, database, a.report, &files);
  for (const std::string& line : resultLines(o, files, database, runFiles.runLog))
    std::fprintf(console, "%s\n", line.c_str());
  std::fflush(console);
  if (outcome != nullptr) *outcome = o;
  *exitCode = runExitCode(o);
  return true;
}

}  // namespace quillark_cli
