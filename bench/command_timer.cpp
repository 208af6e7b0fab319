// command_timer RUNS COMMAND [BASELINE]: times whole commands for
// scripts/bench.  Each command is a shell command line (run by /bin/sh -c).
// Both run once to warm up and then RUNS times each, in turn (command,
// baseline, command, ...), so that a drift of the machine's speed touches
// both alike.  Prints one line:
//
//   SECONDS BASELINE_SECONDS RATIO PEAK_KB BASELINE_PEAK_KB
//
// SECONDS are medians of the wall time, RATIO the ratio of those two medians
// (command / baseline: the figure agrees with the two times printed beside it),
// PEAK_KB the largest resident size a run of the command reached (its own and
// its children's).  The commands' own output is discarded.  Without a baseline
// its three fields are 0.  A command that cannot start, dies of a signal or
// exits with a code above 1 (the command line's "done with problems") ends the
// program with status 1, since its time would mean nothing.
#include <sys/resource.h>
#include <sys/time.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
  double seconds = 0;
  long peakKb = 0;
};

// Runs `command` once; false when it did not end well.
bool runOnce(const std::string& command, Sample* sample) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("command_timer: fork");
    return false;
  }
  if (pid == 0) {
    // What the command prints is not ours to print: this program's output is
    // the figures alone.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("command_timer: wait4");
    return false;
  }
  sample->seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // On Linux the usage of the shell covers the programs it waited for.
  sample->peakKb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "command_timer: '%s' ended with status %d\n", command.c_str(),
                 WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return false;
  }
  return true;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 2 ? std::atoi(argv[1]) : 0;
  if (argc < 3 || argc > 4 || runs < 1) {
    std::fprintf(stderr, "usage: command_timer RUNS COMMAND [BASELINE]\n");
    return 2;
  }
  std::vector<std::string> commands{argv[2]};
  if (argc == 4) commands.emplace_back(argv[3]);

  std::vector<std::vector<double>> seconds(commands.size());
  std::vector<long> peak(commands.size(), 0);
  for (int run = 0; run <= runs; ++run) {
    Sample samples[2];
    for (size_t c = 0; c < commands.size(); ++c) {
      if (!runOnce(commands[c], &samples[c])) return 1;
      peak[c] = std::max(peak[c], samples[c].peakKb);
      if (run > 0) seconds[c].push_back(samples[c].seconds);  // run 0 warms up
    }
  }
  const bool paired = commands.size() == 2;
  const double mine = median(seconds[0]);
  const double theirs = paired ? median(seconds[1]) : 0.0;
  std::printf("%.4f %.4f %.4f %ld %ld\n", mine, theirs, theirs > 0 ? mine / theirs : 0.0,
              peak[0], paired ? peak[1] : 0L);
  return 0;
}
