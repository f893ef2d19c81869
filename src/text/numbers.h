// Numbers in text, read and written without the locale: the forms the
// tools' files and command lines hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// A whole decimal number, the text and nothing else (no sign, no blanks),
// within [low, high].
std::optional<uint64_t> WholeNumber(std::string_view text, uint64_t low = 0, uint64_t high = UINT64_MAX);

// Whether every character is a hexadecimal digit of either case (true of
// the empty text): ASCII only, as std::isxdigit is not under every locale.
bool IsHexDigits(std::string_view text);
// The text with a..z as A..Z, ASCII only.
std::string Upper(std::string_view text);

// "3F800000": eight uppercase hexadecimal digits.
void AppendHex8(std::string& out, uint32_t bits);
std::string Hex8(uint32_t bits);
// The word of exactly eight uppercase hexadecimal digits, as Hex8 writes it.
std::optional<uint32_t> ParseHex8(std::string_view text);
// Sixteen digits: an 8-byte result (f64, i64) of a program kind.
std::string Hex16(uint64_t bits);
std::optional<uint64_t> ParseHex16(std::string_view text);
// `bytes` from exactly two uppercase hexadecimal digits each (an MD5 digest
// as it is written); false, and `bytes` left as it may be, for any other text.
bool ParseHexBytes(std::string_view text, std::span<uint8_t> bytes);

}  // namespace velmora
