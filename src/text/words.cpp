#include "text/words.h"

#include "text/shown_text.h"

namespace velmora {
namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string Excerpt(std::string_view text) {
  constexpr size_t kShown = 60;
  // Characters, not bytes: a UTF-8 sequence cut in two would show as
  // escapes of a character the file does not hold.
  size_t end = 0;
  for (size_t characters = 0; end < text.size() && characters < kShown; ++characters) {
    const size_t n = Utf8SequenceLength(text, end);
    end += n == 0 ? 1 : n;
  }
  std::string shown = ShownText(text.substr(0, end));
  if (end < text.size()) shown += "...";
  return Quoted(shown);
}

}  // namespace velmora
