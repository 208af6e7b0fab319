// ProgressDisplay: the run's progress on standard error.  On a terminal, a
// bar as wide as the terminal, redrawn at most ten times a second and
// cleared before anything else is printed; otherwise one line every 5% of
// the records or every 10 seconds, whichever comes first.  It also keeps
// the last counts the run reported, which the result needs when the error
// database has none.
#ifndef QUILLARK_CLI_PROGRESS_DISPLAY_H_
#define QUILLARK_CLI_PROGRESS_DISPLAY_H_

#include <cstdint>
#include <string>

namespace quillark_cli {

struct ProgressCounts {
  int processed = 0, total = 0, errorRecords = 0, errors = 0;
  double secondsRemaining = 0;
};

class ProgressDisplay {
 public:
  enum Mode { kNone, kLines, kBar };
  // kBar needs the terminal's width in columns.
  ProgressDisplay(Mode mode, int width);
  ~ProgressDisplay();
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // The mode for standard error: none when quiet, a bar on a terminal.
  static ProgressDisplay forStandardError(bool quiet);

  // The run's progress callback; it reports to the display made last.
  static void callback(int zero, int processed, int total, int errorRecords,
                       int errors, double secondsRemaining);

  void update(const ProgressCounts& counts, std::uint64_t nowMillis);
  // Removes the bar from the terminal; the next update draws it again.
  void clear();
  const ProgressCounts& last() const { return last_; }

  // The text of one progress report (without the bar), and the bar line
  // that fits `width` columns.
  static std::string countsText(const ProgressCounts& c);
  static std::string barLine(const ProgressCounts& c, int width);

 private:
  Mode mode_;
  int width_;
  bool drawn_ = false;
  bool started_ = false;
  std::uint64_t lastDraw_ = 0;
  int lastStep_ = 0;
  ProgressCounts last_;
};

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_PROGRESS_DISPLAY_H_
