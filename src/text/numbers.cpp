#include "text/numbers.h"

#include <charconv>

namespace velmora {
namespace {

// 16 for anything but 0-9 and A-F: the files write uppercase digits only.
unsigned UpperHexDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 16; }

}  // namespace

std::optional<uint64_t> WholeNumber(std::string_view text, uint64_t low, uint64_t high) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

bool IsHexDigits(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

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

std::string Hex16(uint64_t bits) { return Hex8(static_cast<uint32_t>(bits >> 32)) + Hex8(static_cast<uint32_t>(bits)); }

std::optional<uint64_t> ParseHex16(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  const auto high = ParseHex8(text.substr(0, 8));
  const auto low = ParseHex8(text.substr(8));
  if (!high || !low) return std::nullopt;
  return static_cast<uint64_t>(*high) << 32 | *low;
}

std::optional<uint32_t> ParseHex8(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    const unsigned digit = UpperHexDigit(c);
    if (digit == 16) return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

bool ParseHexBytes(std::string_view text, std::span<uint8_t> bytes) {
  if (text.size() != 2 * bytes.size()) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned high = UpperHexDigit(text[2 * i]);
    const unsigned low = UpperHexDigit(text[2 * i + 1]);
    if (high == 16 || low == 16) return false;
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return true;
}

}  // namespace velmora
