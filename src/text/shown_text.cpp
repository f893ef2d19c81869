#include "text/shown_text.h"

#include <cstdint>

namespace velmora {

size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  size_t n = 0;
  uint32_t low = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    low = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    low = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    low = 0x10000;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  uint32_t code = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

std::string ShownText(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t n = c >= 0x80 ? Utf8SequenceLength(text, i) : 0;
    // U+0080 to U+009F are C2 80 to C2 9F: well-formed, and controls.
    const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (n != 0 && !c1) {
      shown.append(text.substr(i, n));
      i += n;
      continue;
    }
    // One byte at a time: the C1 control's second byte, a stray
    // continuation byte, is escaped on the next turn.
    shown += "\\x";
    shown += kDigits[c >> 4];
    shown += kDigits[c & 15];
    ++i;
  }
  return shown;
}

}  // namespace velmora
