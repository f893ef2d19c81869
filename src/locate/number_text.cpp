#include "locate/number_text.h"

#include <bit>
#include <charconv>

namespace velmora::locate {

std::string ValueText(uint32_t bits, ResultType type) {
  if (type == ResultType::kInteger) return std::to_string(static_cast<int32_t>(bits));
  // to_chars without a format is the shortest form that round-trips, in
  // fixed or exponent notation, whichever is shorter; it ignores the locale.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, std::bit_cast<float>(bits)).ptr;
  return std::string(text, end);
}

std::string WideWordText(uint64_t bits, bool integer) {
  std::string text = "0x" + Hex16(bits) + " ";
  if (integer) return text + std::to_string(static_cast<int64_t>(bits));
  char value[40];
  const auto end = std::to_chars(value, value + sizeof value, std::bit_cast<double>(bits)).ptr;
  return text + std::string(value, end);
}

}  // namespace velmora::locate
