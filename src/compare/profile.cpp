#include "compare/profile.h"

#include <vector>

namespace velmora::compare {
namespace {

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

}  // namespace

std::optional<Profile> ProfileFromNotice(std::string_view notice) {
  const auto words = Words(notice);
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (IsKnownRelease(words[i]) && IsKnownTarget(words[i + 1]))
      return Profile{std::string(words[i]), std::string(words[i + 1])};
  return std::nullopt;
}

}  // namespace velmora::compare
