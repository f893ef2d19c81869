#include "compare/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::compare {
namespace {

// U+FFFD in UTF-8.
#define R "\xEF\xBF\xBD"

TEST(JsonString, EscapesWhatJsonMustAndReplacesWhatIsNotUtf8) {
  const struct {
    const char* what;
    std::string text;
    std::string literal;
  } cases[] = {
      {"plain", "run-x64-322.txt", "\"run-x64-322.txt\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line ends and tab", "a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {"other controls and DEL", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {"NUL", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"two-, three- and four-byte forms kept", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"a lone continuation byte", "a\x80z", "\"a" R "z\""},
      {"bytes never in UTF-8", "\xFF\xFE", "\"" R R "\""},
      {"overlong slash", "\xC0\xAF", "\"" R R "\""},
      {"overlong three-byte", "\xE0\x80\xAF", "\"" R R R "\""},
      {"surrogate U+D800", "\xED\xA0\x80", "\"" R R R "\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\"" R R R R "\""},
      {"cut at the end", "a\xE2\x82", "\"a" R R "\""},
      {"cut before ASCII", "\xE2\x82z", "\"" R R "z\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.literal) << c.what;
}

#undef R

}  // namespace
}  // namespace velmora::compare
