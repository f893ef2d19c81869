#include "spelling/nearest_names.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace velmora {
namespace {

// A command-line argument can be megabytes; nothing that long is a slip.
constexpr size_t kLongestTyped = 64;
// More than this many equally near names is no hint.
constexpr size_t kMostShown = 3;

char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool IsPartBreak(char c) { return c == '_' || c == '-'; }

// "i386" of "2.6.4-i386", "3.2.2" of "3.2.2-i386", "rsqrtps" of
// "dck_sse_rsqrtps": whole parts at either end.
bool HasEndPart(std::string_view candidate, std::string_view typed) {
  if (typed.size() < 3 || typed.size() >= candidate.size()) return false;
  const size_t rest = candidate.size() - typed.size();
  return (IsPartBreak(candidate[rest - 1]) && EditDistance(candidate.substr(rest), typed) == 0) ||
         (IsPartBreak(candidate[typed.size()]) && EditDistance(candidate.substr(0, typed.size()), typed) == 0);
}

}  // namespace

size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the optimal-alignment table: the swap looks two back.
  std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const bool same = Folded(a[i - 1]) == Folded(b[j - 1]);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) && Folded(a[i - 2]) == Folded(b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

std::vector<std::string_view> NearestNames(std::string_view typed, std::span<const std::string_view> candidates,
                                           std::string_view prefix, size_t spellings) {
  if (typed.empty() || typed.size() > kLongestTyped || spellings == 0) return {};
  const std::string prefixed = std::string(prefix) + std::string(typed);
  auto distanceTo = [&](std::string_view candidate) {
    size_t distance = EditDistance(typed, candidate);
    if (!prefix.empty()) distance = std::min(distance, EditDistance(prefixed, candidate));
    if (distance > 1 && HasEndPart(candidate, typed)) distance = 1;
    return distance;
  };
  // Two slips in a short name, a third of a long one.
  const size_t allowed = std::max<size_t>(2, typed.size() / 3);
  size_t best = allowed;
  std::vector<std::string_view> nearest;
  for (size_t run = 0; run < candidates.size(); run += spellings) {
    std::string_view spelling;
    size_t distance = SIZE_MAX;
    for (size_t i = run; i < std::min(run + spellings, candidates.size()); ++i)
      if (const size_t d = distanceTo(candidates[i]); d < distance) {
        distance = d;
        spelling = candidates[i];
      }
    if (distance > best) continue;
    if (distance < best || nearest.empty()) {
      best = distance;
      nearest.clear();
    }
    nearest.push_back(spelling);
  }
  if (nearest.size() > kMostShown) return {};
  return nearest;
}

std::string DidYouMean(std::span<const std::string_view> names) {
  if (names.empty()) return {};
  std::string text = "did you mean ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i != 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text + "?";
}

}  // namespace velmora
