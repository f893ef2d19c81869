#include "locate/progress_line.h"

#include <cstdio>
#include <ostream>

namespace velmora::locate {
namespace {

std::string Duration(double seconds) {
  const uint64_t s = static_cast<uint64_t>(seconds + 0.5);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
  else
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(s / 60),
                  static_cast<unsigned long long>(s % 60));
  return text;
}

}  // namespace

std::string ProgressText(const ProgressCount& count, double seconds) {
  const uint64_t total = count.totalValues;
  const double fraction =
      count.totalWork == 0 ? 1.0 : static_cast<double>(count.work) / static_cast<double>(count.totalWork);
  const double rate = seconds > 0.0 ? static_cast<double>(count.values) / seconds : 0.0;
  const double workRate = seconds > 0.0 ? static_cast<double>(count.work) / seconds : 0.0;
  char text[160];
  // Truncated, not rounded: 99.96% done is not "100.0%".
  const double percent = static_cast<double>(static_cast<uint64_t>(fraction * 1000.0)) / 10.0;
  int n = std::snprintf(text, sizeof text, "%5.1f%% of %llu values", percent, static_cast<unsigned long long>(total));
  if (rate > 0.0 && workRate > 0.0) {
    const bool giga = rate >= 1e9;
    n += std::snprintf(text + n, sizeof text - n, ", %.2f %s values/s, %s left", giga ? rate / 1e9 : rate / 1e6,
                       giga ? "G" : "M", Duration(static_cast<double>(count.totalWork - count.work) / workRate).c_str());
  }
  return std::string(text, static_cast<size_t>(n));
}

ProgressLine::ProgressLine(std::ostream& err, bool enabled)
    : err_(err), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Update(const ProgressCount& count) {
  if (!enabled_) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (shown_ != 0 && now - lastDrawn_ < std::chrono::milliseconds(250)) return;
  lastDrawn_ = now;
  const std::string text = ProgressText(count, std::chrono::duration<double>(now - start_).count());
  // Blanks over what a longer line before left standing.
  const size_t pad = shown_ > text.size() ? shown_ - text.size() : 0;
  err_ << '\r' << text << std::string(pad, ' ') << std::flush;
  shown_ = text.size();
}

void ProgressLine::Clear() {
  const std::lock_guard<std::mutex> lock(mutex_);
  ClearLocked();
}

void ProgressLine::WriteLine(std::string_view line) {
  const std::lock_guard<std::mutex> lock(mutex_);
  ClearLocked();
  err_ << line << '\n' << std::flush;
}

void ProgressLine::ClearLocked() {
  if (!enabled_ || shown_ == 0) return;
  err_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
  shown_ = 0;
}

}  // namespace velmora::locate
