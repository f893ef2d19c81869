// The progress line on standard error: percent done, values per second and
// the time left, redrawn in place at most four times a second. Only drawn
// when standard error is a terminal: a log file would fill with carriage
// returns.
//
// The kinds of one run cost very different times per value (an x87 sine
// against a multiplication), so the percent and the time left count work,
// each value weighed by its kind's measured cost (kind_cost.h), not values:
// a run whose cheap kinds are done first would otherwise promise seconds
// and take minutes.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

#include "walk/progress_count.h"

namespace velmora::locate {

// " 42.3% of 2130706432 values, 1.23 G values/s, 0:12 left"
std::string ProgressText(const ProgressCount& count, double seconds);

class ProgressLine {
 public:
  ProgressLine(std::ostream& err, bool enabled);
  ~ProgressLine();

  void Update(const ProgressCount& count);
  // Takes the line away, before other output goes to the same terminal.
  void Clear();
  // Writes `line` and a line end to err, the progress line taken away
  // first and drawn again at the next Update: written over the progress
  // line instead, the line would keep the progress line's tail. From any
  // thread (a program kind's standard error comes from the workers').
  void WriteLine(std::string_view line);

 private:
  std::ostream& err_;
  const bool enabled_;
  void ClearLocked();

  std::mutex mutex_;  // Update, Clear and WriteLine come from different threads
  const std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_{};
  size_t shown_ = 0;  // length of the line on screen
};

}  // namespace velmora::locate
