#include "formats/text_lines.h"

#include "formats/input_error.h"

namespace velmora {
namespace {

std::string NarrowUtf16Le(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    text += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  return text;
}

}  // namespace

TextLines SplitLines(std::string_view bytes, std::string_view what) {
  std::string decoded;
  if (bytes.starts_with("\xFF\xFE")) {
    decoded = NarrowUtf16Le(bytes.substr(2));
    bytes = decoded;
  } else if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }

  TextLines result;
  int lineNumber = 1;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxLineLength)
      throw InputError(lineNumber, "a line of " + std::to_string(line.size()) + " characters, longer than any line of " +
                                       std::string(what) + " (at most " + std::to_string(kMaxLineLength) + ")");
    if (line.find('\0') != std::string_view::npos)
      throw InputError(lineNumber, "binary data (NUL bytes), not the text of " + std::string(what));
    result.lines.emplace_back(line);
    result.lastLineEnded = ended;
    start = end + 1;
    ++lineNumber;
  }
  return result;
}

bool HasCrLfLineEnds(std::string_view bytes) {
  const size_t lf = bytes.find('\n');
  return lf != std::string_view::npos && lf > 0 && bytes[lf - 1] == '\r';
}

}  // namespace velmora
