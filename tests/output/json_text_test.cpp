// The JSON strings: every character JSON requires escaped is, and bytes that
// are not UTF-8 become U+FFFD, so any file name or header line still makes a
// document a parser reads; no control byte is left raw.
#include <gtest/gtest.h>

#include <string>

#include "output/json_text.h"

namespace velmora {
namespace {

TEST(JsonText, StringsAreEscapedAsJsonRequires) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a \"b\" \\ c", "\"a \\\"b\\\" \\\\ c\""},
      {"tab\tline\ncr\r", "\"tab\\tline\\ncr\\r\""},
      {std::string("nul\0bell\x07 esc\x1F", 14), "\"nul\\u0000bell\\u0007 esc\\u001F\""},
      // DEL and the C1 controls are JSON as they are, but not on the
      // terminal the document is printed on; U+00A0 is past them.
      {"del \x7F and /", "\"del \\u007F and /\""},
      {"csi \xC2\x9B" "2J \xC2\x80\xC2\x9F \xC2\xA0", "\"csi \\u009B" "2J \\u0080\\u009F \xC2\xA0\""},
      // Well-formed UTF-8 passes as it is: é, €, U+1F600.
      {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      // A stray continuation byte, a lone lead byte at the end, an overlong
      // '/', an encoded surrogate, a byte never in UTF-8.
      {"a\x80" "b", "\"a\xEF\xBF\xBD" "b\""},
      {"end\xC3", "\"end\xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xFF", "\"\xEF\xBF\xBD\""},
      // An overlong three-byte form, one past U+10FFFF, a form cut short
      // before an ASCII byte (which is kept).
      {"\xE0\x80\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xE2\x82z", "\"\xEF\xBF\xBD\xEF\xBF\xBDz\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}

TEST(JsonText, TheWriterPutsTheCommas) {
  JsonWriter json;
  json.BeginObject().Field("a", uint64_t{1}).Key("list").BeginArray();
  json.String("x").BeginObject().EndObject().BeginArray().EndArray().Null().Bool(false);
  json.EndArray().Field("b", true).Field("c", std::optional<std::string>()).EndObject();
  EXPECT_EQ(json.Text(), "{\"a\":1,\"list\":[\"x\",{},[],null,false],\"b\":true,\"c\":null}\n");
}

}  // namespace
}  // namespace velmora
