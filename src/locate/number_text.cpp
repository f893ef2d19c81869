#include "locate/number_text.h"

#include <bit>
#include <charconv>

namespace velmora::locate {

void AppendHex8(std::string& out, uint32_t bits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text[8];
  for (int i = 7; i >= 0; --i, bits >>= 4) text[i] = kDigits[bits & 15u];
  out.append(text, 8);
}

std::string Hex8(uint32_t bits) {
  std::string text;
  AppendHex8(text, bits);
  return text;
}

std::string ValueText(uint32_t bits, ResultType type) {
  if (type == ResultType::kInteger) return std::to_string(static_cast<int32_t>(bits));
  // to_chars without a format is the shortest form that round-trips, in
  // fixed or exponent notation, whichever is shorter; it ignores the locale.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, std::bit_cast<float>(bits)).ptr;
  return std::string(text, end);
}

}  // namespace velmora::locate
