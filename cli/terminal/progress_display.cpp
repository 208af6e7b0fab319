#include "cli/terminal/progress_display.h"

#include "platform/console.h"
#include "platform/platform.h"

namespace quillark_cli {

namespace {
// The display the callback reports to: the callback has no context.
ProgressDisplay* g_current = nullptr;
const std::uint64_t kRedrawMillis = 100;
const std::uint64_t kLineMillis = 10000;
const int kSteps = 20;  // one line every 5%

std::uint64_t platformClock() { return quillark::platform::tickMillis(); }
}  // namespace

ProgressDisplay::ProgressDisplay(Mode mode, int width, std::FILE* out, Clock clock)
    : mode_(mode), width_(width), out_(out), clock_(clock != nullptr ? clock : platformClock) {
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
  g_current->update(c, g_current->clock_());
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

bool ProgressDisplay::sameAsDrawn(const ProgressCounts& c) const {
  // The time left is an estimate that differs on every call; the counts
  // are what the reader follows.
  return shown_ && c.processed == shownCounts_.processed && c.total == shownCounts_.total &&
         c.errorRecords == shownCounts_.errorRecords && c.errors == shownCounts_.errors;
}

void ProgressDisplay::update(const ProgressCounts& c, std::uint64_t now) {
  last_ = c;
  if (mode_ == kNone) return;
  const bool atEnd = c.processed >= c.total;
  if (!started_) {
    started_ = true;
    lastDraw_ = now;
  }
  if (sameAsDrawn(c)) return;
  if (mode_ == kBar) {
    // The end is drawn at once, however soon after the last redraw.
    if (drawn_ && !atEnd && now - lastDraw_ < kRedrawMillis) return;
    draw(c, now);
    return;
  }
  int step = c.total > 0 ? static_cast<int>(static_cast<long long>(c.processed) * kSteps / c.total)
                         : kSteps;
  if (step <= lastStep_ && now - lastDraw_ < kLineMillis) return;
  lastStep_ = step;
  draw(c, now);
}

void ProgressDisplay::draw(const ProgressCounts& c, std::uint64_t now) {
  if (mode_ == kBar) {
    std::fprintf(out_, "\r%s", barLine(c, width_).c_str());
    drawn_ = true;
  } else {
    std::fprintf(out_, "quillark: %s\n", countsText(c).c_str());
  }
  std::fflush(out_);
  lastDraw_ = now;
  shownCounts_ = c;
  shown_ = true;
}

void ProgressDisplay::clear() {
  if (!drawn_) return;
  std::fprintf(out_, "\r%s\r", std::string(width_ > 1 ? width_ - 1 : 0, ' ').c_str());
  std::fflush(out_);
  drawn_ = false;
  // The bar is gone: the next report draws it again even if unchanged.
  shown_ = false;
}

}  // namespace quillark_cli
