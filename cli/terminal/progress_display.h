// ProgressDisplay: the run's progress on standard error.  On a terminal, a
// bar as wide as the terminal, redrawn at most ten times a second and
// cleared before anything else is printed; otherwise one line every 5% of
// the records or every 10 seconds, whichever comes first.  A report that
// shows nothing new (the library reports the end of the records twice: the
// last multiple of 100, then once more after the loop) is not drawn again.
// It also keeps the last counts the run reported, which the result needs
// when the error database has none.
//
// Time comes from the clock the display is given, so that its throttling
// is the same on any machine under any load: the program gives the
// platform's tick count, a test a clock it moves by hand.
#ifndef QUILLARK_CLI_TERMINAL_PROGRESS_DISPLAY_H_
#define QUILLARK_CLI_TERMINAL_PROGRESS_DISPLAY_H_

#include <cstdint>
#include <cstdio>
#include <string>

namespace quillark_cli {

struct ProgressCounts {
  int processed = 0, total = 0, errorRecords = 0, errors = 0;
  double secondsRemaining = 0;
};

class ProgressDisplay {
 public:
  enum Mode { kNone, kLines, kBar };
  // Milliseconds since any fixed moment; only differences are used.
  using Clock = std::uint64_t (*)();

  // kBar needs the terminal's width in columns.  The display writes to
  // `out` (standard error unless a test says otherwise) and reads the time
  // from `clock` (the platform's tick count unless a test says otherwise).
  ProgressDisplay(Mode mode, int width, std::FILE* out = stderr, Clock clock = nullptr);
  ~ProgressDisplay();
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // The mode for standard error: none when quiet, a bar on a terminal.
  static ProgressDisplay forStandardError(bool quiet);

  // The run's progress callback; it reports to the display made last, at
  // the time of that display's clock.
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
  // Whether `c` would show the same as what was drawn last.
  bool sameAsDrawn(const ProgressCounts& c) const;
  void draw(const ProgressCounts& c, std::uint64_t now);

  Mode mode_;
  int width_;
  std::FILE* out_;
  Clock clock_;
  bool drawn_ = false;    // a bar is on the terminal now
  bool started_ = false;  // something has been reported
  bool shown_ = false;    // `shownCounts_` holds what was drawn last
  std::uint64_t lastDraw_ = 0;
  int lastStep_ = 0;
  ProgressCounts last_;
  ProgressCounts shownCounts_;
};

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_TERMINAL_PROGRESS_DISPLAY_H_
