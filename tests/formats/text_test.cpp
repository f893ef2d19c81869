// The text helpers every reader and command line shares (src/text/): the
// cases where one of the copies they replaced would have differed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/numbers.h"
#include "text/shown_text.h"
#include "text/words.h"

namespace velmora {
namespace {

using Parts = std::vector<std::string>;

Parts Copied(const std::vector<std::string_view>& views) { return Parts(views.begin(), views.end()); }

TEST(Text, SplitKeepsEveryFieldAndWordsNone) {
  const struct {
    std::string_view text;
    char separator;
    Parts split;
    Parts words;
  } cases[] = {
      {"", ' ', {""}, {}},
      {"kind dck_sqrt", ' ', {"kind", "dck_sqrt"}, {"kind", "dck_sqrt"}},
      // A doubled or trailing blank is an empty field, so a reader that
      // counts fields refuses it; Words takes any run of blanks and tabs.
      {"route  X", ' ', {"route", "", "X"}, {"route", "X"}},
      {"route X ", ' ', {"route", "X", ""}, {"route", "X"}},
      {" \t3.2.2 \t x86-64\t", ' ', {"", "\t3.2.2", "\t", "x86-64\t"}, {"3.2.2", "x86-64"}},
      {"dck_sqrt:0:127:", ':', {"dck_sqrt", "0", "127", ""}, {"dck_sqrt:0:127:"}},
      {"a\t\tb", '\t', {"a", "", "b"}, {"a", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Copied(Split(c.text, c.separator)), c.split) << c.text;
    EXPECT_EQ(Copied(Words(c.text)), c.words) << c.text;
  }
}

TEST(Text, TrimQuotedAndExcerpt) {
  EXPECT_EQ(Trim(" \t a b \t"), "a b");
  EXPECT_EQ(Trim("\r x\r"), "\r x\r");  // line ends are the line splitter's
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(Quoted(std::string(70, 'x')), "\"" + std::string(70, 'x') + "\"");
  const struct {
    std::string text;
    std::string excerpt;
  } cases[] = {
      {"", "\"\""},
      {std::string(60, 'a'), "\"" + std::string(60, 'a') + "\""},
      {std::string(61, 'a'), "\"" + std::string(60, 'a') + "...\""},
      // Escaped as everywhere else, and counted before: 60 characters of
      // the file, not 60 of their escapes.
      {std::string("a\rb\x1b[2Jc\x7f\td\0e", 13), "\"a\\x0Db\\x1B[2Jc\\x7F\\x09d\\x00e\""},
      {std::string(60, '\x1b') + "a", "\"" + [] {
         std::string escapes;
         for (int i = 0; i < 60; ++i) escapes += "\\x1B";
         return escapes;
       }() + "...\""},
      // An "é" is one of the 60 characters, kept whole (not cut to \xC3).
      {std::string(59, 'a') + "\xC3\xA9" "b", "\"" + std::string(59, 'a') + "\xC3\xA9...\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Excerpt(c.text), c.excerpt) << c.text;
}

TEST(Text, ShownTextEscapesWhatIsNotPrintable) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"\x1B", "\\x1B"},
      // The title-setting OSC sequence: nothing of it may reach a terminal as
      // a control.
      {"\x1B]0;title\x07", "\\x1B]0;title\\x07"},
      {"a\rb", "a\\x0Db"},
      {"a\nb", "a\\x0Ab"},
      {"a\tb", "a\\x09b"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7F", "\\x7F"},
      {"\x1F \x01", "\\x1F \\x01"},
      // C1 controls are two bytes in UTF-8; U+009B is the one-character CSI.
      // U+00A0, the first character past them, is shown.
      {"\xC2\x9B" "2J", "\\xC2\\x9B" "2J"},
      {"\xC2\x80 \xC2\x9F", "\\xC2\\x80 \\xC2\\x9F"},
      {"\xC2\xA0", "\xC2\xA0"},
      // Well-formed UTF-8 is shown as it is: é, €, U+1F600.
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      // A byte never in UTF-8, a sequence cut short (at the end, before an
      // ASCII byte), a stray continuation byte, an overlong '/', an encoded
      // surrogate, one past U+10FFFF: byte by byte.
      {"\xFF", "\\xFF"},
      {"end\xE2\x82", "end\\xE2\\x82"},
      {"\xE2\x82z", "\\xE2\\x82z"},
      {"a\x80" "b", "a\\x80" "b"},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      // A backslash is printable and stays: Windows paths are full of them,
      // "\x64" folders too.
      {"C:\\build\\x64-all\\run.txt", "C:\\build\\x64-all\\run.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
    // Shown text shows as itself, so a message escaped where it was made
    // and again where it is printed reads the same.
    EXPECT_EQ(ShownText(c.shown), c.shown) << c.shown;
  }
  std::string printable;
  for (char c = 0x20; c < 0x7F; ++c) printable += c;
  EXPECT_EQ(ShownText(printable), printable);
}

TEST(Text, WholeNumbers) {
  const struct {
    std::string_view text;
    uint64_t low, high;
    std::optional<uint64_t> value;
  } cases[] = {
      {"0", 0, 10, 0},
      {"4096", 1, 4096, 4096},
      {"4097", 1, 4096, std::nullopt},
      {"0", 1, 4096, std::nullopt},
      {"18446744073709551615", 0, UINT64_MAX, UINT64_MAX},
      {"18446744073709551616", 0, UINT64_MAX, std::nullopt},
      {"4294967296", 0, UINT32_MAX, std::nullopt},
      {"", 0, 10, std::nullopt},
      {"-1", 0, 10, std::nullopt},
      {"+1", 0, 10, std::nullopt},
      {" 1", 0, 10, std::nullopt},
      {"1 ", 0, 10, std::nullopt},
      {"0x10", 0, 100, std::nullopt},
      {"007", 0, 10, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeNumber(c.text, c.low, c.high), c.value) << c.text;
}

TEST(Text, HexadecimalWordsAndBytes) {
  EXPECT_EQ(Hex8(0), "00000000");
  EXPECT_EQ(Hex8(0x3F800000u), "3F800000");
  EXPECT_EQ(Hex8(0xDEADBEEFu), "DEADBEEF");
  const struct {
    std::string_view text;
    std::optional<uint32_t> word;
  } words[] = {
      {"3F800000", 0x3F800000u}, {"FFFFFFFF", 0xFFFFFFFFu}, {"00000000", 0u},
      {"3f800000", std::nullopt},  // the files write uppercase only
      {"3F80000", std::nullopt},   {"3F8000000", std::nullopt}, {"3F80000G", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : words) EXPECT_EQ(ParseHex8(c.text), c.word) << c.text;

  std::array<uint8_t, 3> bytes{};
  EXPECT_TRUE(ParseHexBytes("00A1FF", bytes));
  EXPECT_EQ(bytes, (std::array<uint8_t, 3>{0x00, 0xA1, 0xFF}));
  for (std::string_view bad : {"00a1ff", "00A1F", "00A1FF0", "00A1FG", ""})
    EXPECT_FALSE(ParseHexBytes(bad, bytes)) << bad;

  EXPECT_TRUE(IsHexDigits("0123456789abcdefABCDEF"));
  EXPECT_TRUE(IsHexDigits(""));
  EXPECT_FALSE(IsHexDigits("12g4"));
  EXPECT_FALSE(IsHexDigits("12 4"));
  EXPECT_EQ(Upper("d41d8cd98f00b204e9800998ecf8427e"), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Upper("x-y_z\xE9"), "X-Y_Z\xE9");  // ASCII only, whatever the locale
}

}  // namespace
}  // namespace velmora
