#include "cli/progress_display.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/platform.h"

namespace quillark_cli {

namespace {
// The display the callback reports to: the callback has no context.
ProgressDisplay* g_current = nullptr;
const std::uint64_t kRedrawMillis = 100;
const std::uint64_t kLineMillis = 10000;
const int kSteps = 20;  // one line every 5%
}  // namespace

ProgressDisplay::ProgressDisplay(Mode mode, int width) : mode_(mode), width_(width) {
  g_current = this;
}

ProgressDisplay::~ProgressDisplay() {
  clear();
  if (g_current == this) g_current = nullptr;
}

ProgressDisplay ProgressDisplay::forStandardError(bool quiet) {
  if (quiet) return ProgressDisplay(kNone, 0);
  int width = quillark::platform::terminalWidth(stderr);
  return width > 0 ? ProgressDisplay(kBar, width) : ProgressDisplay(kLines, 0);
}

void ProgressDisplay::callback(int, int processed, int total, int errorRecords,
                               int errors, double secondsRemaining) {
  if (g_current == nullptr) return;
  ProgressCounts c{processed, total, errorRecords, errors, secondsRemaining};
  g_current->update(c, quillark::platform::tickMillis());
}

std::string ProgressDisplay::countsText(const ProgressCounts& c) {
  int percent = c.total > 0 ? static_cast<int>(100.0 * c.processed / c.total) : 100;
  int seconds = c.secondsRemaining > 0 ? static_cast<int>(c.secondsRemaining + 0.5) : 0;
  char text[160];
  std::snprintf(text, sizeof text, "%d%%, %d of %d records, %d with errors, %ds left",
                percent, c.processed, c.total, c.errorRecords, seconds);
  return text;
}

std::string ProgressDisplay::barLine(const ProgressCounts& c, int width) {
  // One column is kept free: a line as wide as the terminal wraps on some.
  std::string text = countsText(c);
  int room = width - 1 - static_cast<int>(text.size()) - 3;
  if (room < 10) return text.substr(0, width > 1 ? width - 1 : 0);
  int filled = c.total > 0 ? static_cast<int>(static_cast<double>(c.processed) * room / c.total)
                           : room;
  if (filled > room) filled = room;
  return "[" + std::string(filled, '#') + std::string(room - filled, '.') + "] " + text;
}

void ProgressDisplay::update(const ProgressCounts& c, std::uint64_t now) {
  last_ = c;
  if (mode_ == kNone) return;
  const bool atEnd = c.processed >= c.total;
  if (!started_) {
    started_ = true;
    lastDraw_ = now;
  }
  if (mode_ == kBar) {
    if (drawn_ && !atEnd && now - lastDraw_ < kRedrawMillis) return;
    std::fprintf(stderr, "\r%s", barLine(c, width_).c_str());
    std::fflush(stderr);
    drawn_ = true;
    lastDraw_ = now;
    return;
  }
  int step = c.total > 0 ? static_cast<int>(static_cast<long long>(c.processed) * kSteps / c.total)
                         : kSteps;
  if (step <= lastStep_ && now - lastDraw_ < kLineMillis) return;
  lastStep_ = step;
  lastDraw_ = now;
  std::fprintf(stderr, "quillark: %s\n", countsText(c).c_str());
  std::fflush(stderr);
}

void ProgressDisplay::clear() {
  if (!drawn_) return;
  std::fprintf(stderr, "\r%s\r", std::string(width_ > 1 ? width_ - 1 : 0, ' ').c_str());
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace quillark_cli
