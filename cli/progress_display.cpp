#include "cli/progress_display.h"

#include <cstdio>

#include "platform/platform.h"

namespace quillark_cli {

namespace {
bool g_enabled = false;
bool g_terminal = false;
bool g_drawn = false;
}  // namespace

void ProgressDisplay::begin(bool enabled) {
  g_enabled = enabled;
  g_terminal = quillark::platform::isTerminal(stderr);
  g_drawn = false;
}

void ProgressDisplay::callback(int, int processed, int total, int errorRecords,
                               int errors, double secondsRemaining) {
  if (!g_enabled) return;
  int seconds = secondsRemaining > 0 ? static_cast<int>(secondsRemaining + 0.5) : 0;
  if (!g_terminal) {
    std::fprintf(stderr, "%d of %d records, %d error records, %d errors, %ds left\n",
                 processed, total, errorRecords, errors, seconds);
    return;
  }
  const int width = 30;
  int filled = total > 0 ? static_cast<int>(static_cast<double>(processed) * width / total) : width;
  if (filled > width) filled = width;
  char bar[width + 1];
  for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
  bar[width] = '\0';
  std::fprintf(stderr, "\r[%s] %d/%d records, %d error records, %d errors, %ds left  ",
               bar, processed, total, errorRecords, errors, seconds);
  std::fflush(stderr);
  g_drawn = true;
}

void ProgressDisplay::end() {
  if (g_drawn) std::fputc('\n', stderr);
  g_drawn = false;
}

}  // namespace quillark_cli
