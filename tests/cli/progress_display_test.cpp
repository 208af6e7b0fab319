// The progress display against a clock the test moves by hand: how often
// it redraws is then a fact of the program, whatever the machine's load.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/terminal/progress_display.h"
#include "support/temp_dir.h"

using quillark_cli::ProgressDisplay;

namespace {

std::uint64_t g_now = 0;
std::uint64_t fakeClock() { return g_now; }

// One draw as the test saw it: the fake time and the text that appeared.
struct Frame {
  std::uint64_t at;
  std::string text;
};

// Drives a display through the library's callback, as the record loop
// calls it: every 100 records, `millisPer100` apart, then once more at the
// end with no time left.  Returns every frame drawn, with its time.
class Drive {
 public:
  explicit Drive(ProgressDisplay::Mode mode, int width = 100)
      : file_(open(dir_.file("progress.txt"))), out_(file_.get()),
        display_(mode, width, out_, fakeClock) {}
  bool ready() const { return out_ != nullptr; }

  void call(int processed, int total, double secondsLeft) {
    ASSERT_TRUE(ready());
    ProgressDisplay::callback(0, processed, total, processed / 10, processed / 5, secondsLeft);
    const std::string all = contents();
    if (all.size() > seen_) frames_.push_back({g_now, all.substr(seen_)});
    seen_ = all.size();
  }

  void run(int total, std::uint64_t millisPer100) {
    g_now = 1000;
    for (int processed = 100; processed <= total; processed += 100) {
      call(processed, total, 1.5);
      g_now += millisPer100;
    }
    call(total, total, 0.0);
  }

  const std::vector<Frame>& frames() const { return frames_; }
  ProgressDisplay& display() { return display_; }
  std::string contents() {
    std::fflush(out_);
    std::string all;
    std::rewind(out_);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out_)) > 0) all.append(buffer, n);
    std::fseek(out_, 0, SEEK_END);
    return all;
  }

 private:
  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Binary, so that the frames are the bytes the display wrote.
  static std::FILE* open(const std::string& path) { return std::fopen(path.c_str(), "w+b"); }

  // Declared before the display, so that the file outlives it: the display
  // clears its bar into the file when it goes.
  testing_support::TempDir dir_;
  std::unique_ptr<std::FILE, Close> file_;
  std::FILE* out_;
  ProgressDisplay display_;
  std::vector<Frame> frames_;
  size_t seen_ = 0;
};

std::string describe(const std::vector<Frame>& frames) {
  std::ostringstream text;
  for (const Frame& f : frames) {
    std::string shown = f.text;
    for (char& ch : shown)
      if (ch == '\r') ch = '|';
    text << "  at " << f.at << " ms: " << shown << (shown.back() == '\n' ? "" : "\n");
  }
  return text.str();
}

TEST(ProgressDisplayTest, TheBarIsRedrawnAtMostTenTimesASecondAndTheEndOnce) {
  // 10,000 records, a callback every 7 ms: 100 calls over 700 ms, then the
  // library's second report of the end.
  Drive drive(ProgressDisplay::kBar, 100);
  ASSERT_TRUE(drive.ready());
  drive.run(10000, 7);
  const std::vector<Frame>& frames = drive.frames();
  ASSERT_FALSE(frames.empty());
  for (size_t i = 1; i + 1 < frames.size(); ++i)
    EXPECT_GE(frames[i].at - frames[i - 1].at, 100u) << "frame " << i << " of\n"
                                                     << describe(frames);
  // Drawn at 1000, then at the first callback 100 ms or more after each
  // draw (every 15th call), then the end at once: 7 frames before the end.
  EXPECT_EQ(frames.size(), 8u) << describe(frames);
  int ends = 0;
  for (const Frame& f : frames) ends += f.text.find("100%, 10000 of 10000") != std::string::npos;
  EXPECT_EQ(ends, 1) << describe(frames);
  EXPECT_NE(frames.back().text.find("100%, 10000 of 10000 records"), std::string::npos)
      << describe(frames);
  for (const Frame& f : frames) {
    EXPECT_EQ(f.text[0], '\r') << describe(frames);
    EXPECT_EQ(f.text.size(), 1u + 99u) << "a bar fills the width but its last column\n"
                                       << describe(frames);
  }
}

TEST(ProgressDisplayTest, ABarClearedIsDrawnAgainEvenIfNothingChanged) {
  Drive drive(ProgressDisplay::kBar, 60);
  g_now = 5;
  drive.call(10000, 10000, 0.0);
  drive.display().clear();
  drive.call(10000, 10000, 0.0);
  const std::string all = drive.contents();
  const std::string bar = "\r" + ProgressDisplay::barLine({10000, 10000, 1000, 2000, 0}, 60);
  const std::string wipe = "\r" + std::string(59, ' ') + "\r";
  EXPECT_EQ(all, bar + wipe + bar) << describe(drive.frames());
}

TEST(ProgressDisplayTest, LinesComeEveryFivePercentAndTheEndOnce) {
  Drive drive(ProgressDisplay::kLines);
  drive.run(10000, 7);
  const std::vector<Frame>& frames = drive.frames();
  ASSERT_EQ(frames.size(), 20u) << describe(frames);
  for (size_t i = 0; i < frames.size(); ++i) {
    char expected[100];
    std::snprintf(expected, sizeof expected, "quillark: %d%%, %d of 10000 records,",
                  static_cast<int>(5 * (i + 1)), static_cast<int>(500 * (i + 1)));
    EXPECT_EQ(frames[i].text.rfind(expected, 0), 0u) << "line " << i << " of\n"
                                                     << describe(frames);
    EXPECT_EQ(frames[i].text.back(), '\n');
  }
}

TEST(ProgressDisplayTest, ASlowRunGetsALineEveryTenSeconds) {
  // 1,000,000 records at 3 s a callback of 100 records: 5% takes 25 minutes,
  // so only the ten-second rule draws.
  Drive drive(ProgressDisplay::kLines);
  g_now = 0;
  for (int processed = 100; processed <= 2000; processed += 100) {
    drive.call(processed, 1000000, 99.0);
    g_now += 3000;
  }
  const std::vector<Frame>& frames = drive.frames();
  // Calls at 0, 3, ..., 57 s: a line at 12, 24, 36 and 48 s.
  ASSERT_EQ(frames.size(), 4u) << describe(frames);
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(frames[i].at, 12000u * (i + 1)) << describe(frames);
}

TEST(ProgressDisplayTest, QuietDrawsNothingButKeepsTheCounts) {
  Drive drive(ProgressDisplay::kNone);
  drive.run(1000, 7);
  EXPECT_TRUE(drive.frames().empty()) << describe(drive.frames());
  EXPECT_EQ(drive.display().last().processed, 1000);
  EXPECT_EQ(drive.display().last().errors, 200);
}

}  // namespace
