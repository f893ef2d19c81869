// The closing read: one line, however it ends, and never past its end; an
// input that never ends a line (/dev/zero) still ends it.
#include <gtest/gtest.h>

#include <string>

#include "app/closing_read.h"

namespace velmora {
namespace {

// Standard input for ReadClosingLine, which takes a plain function.
std::string g_input;
size_t g_at = 0;
int FakeReadByte() { return g_at < g_input.size() ? static_cast<unsigned char>(g_input[g_at++]) : -1; }

struct ReadCase {
  const char* name;
  std::string input;
  std::string left;  // what the read must leave unread
};

TEST(ClosingRead, EndsAtTheFirstLineEndOrTheEndOfInput) {
  const std::string longLine(60000, 'x');
  const ReadCase cases[] = {
      {"empty line", "\nnext", "next"},
      {"line of text", "some words\nnext", "next"},
      {"lone CR", "text\rnext", "next"},
      {"Ctrl-Z", "te\x1Axt\nnext", "xt\nnext"},
      {"end of input", "", ""},
      {"end of input after text", "no line end", ""},
      {"long line", longLine + "\nnext", "next"},
      {"second line untouched", "\n\n", "\n"},
  };
  for (const ReadCase& c : cases) {
    g_input = c.input;
    g_at = 0;
    ReadClosingLine(FakeReadByte);
    EXPECT_EQ(g_input.substr(g_at), c.left) << c.name;
  }
}

// CR LF ends the read at the CR: waiting for the LF would hang on a terminal
// that sends a lone CR. Nothing after the line end is read either way.
TEST(ClosingRead, CrLfEndsTheReadWithoutReadingTheNextLine) {
  g_input = "typed\r\nnext";
  g_at = 0;
  ReadClosingLine(FakeReadByte);
  EXPECT_GE(g_at, 6u);  // through the CR
  EXPECT_LE(g_at, 7u);  // at most through the LF
}

// Standard input that never ends and never holds a line end: every byte of
// it `byte`. It runs dry only after far more than any typed line, so that a
// read that waits for a line end shows as a failure instead of a hang.
constexpr size_t kEndlessDry = size_t{64} << 20;
unsigned char g_endlessByte = 0;
size_t g_endlessRead = 0;
int EndlessReadByte() {
  if (g_endlessRead >= kEndlessDry) return -1;
  ++g_endlessRead;
  return g_endlessByte;
}

TEST(ClosingRead, EndsOnAnEndlessInputWithoutALineEnd) {
  for (const unsigned char byte : {'\0', 'x', '\xFF'}) {
    g_endlessByte = byte;
    g_endlessRead = 0;
    ReadClosingLine(EndlessReadByte);
    EXPECT_LT(g_endlessRead, kEndlessDry) << "byte " << int{byte} << ": read until the input ran dry";
    // Far below a second of reads one byte at a time.
    EXPECT_LE(g_endlessRead, size_t{1} << 20) << "byte " << int{byte};
  }
}

}  // namespace
}  // namespace velmora
