#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "formats/input_error.h"
#include "formats/run_output.h"
#include "compare/fixture_text.h"

namespace velmora {
namespace {

using testing::ReadFixture;
using testing::WithLine;

std::string Describe(const KindResult& result) {
  switch (result.state) {
    case KindState::kChecksum:
      return result.checksum;
    case KindState::kUnknownKind:
      return "unknown kind";
    case KindState::kFailed:
      return "failed: " + result.failure;
    case KindState::kCutOff:
      return "cut off";
  }
  return "?";
}

std::string Describe(const RunOutput& run, TDeterministicCheckKind kind) {
  return run.kinds[kind] ? Describe(*run.kinds[kind]) : "absent";
}

// Line numbers aside: what a comparison sees.
std::string Summary(const RunOutput& run) {
  std::string text = run.buildLine + "\n" + run.noticeLine + "\n" + (run.complete ? "complete" : "incomplete") + "\n";
  for (int k = 0; k < kKindCount; ++k)
    text += std::string(KindName(static_cast<TDeterministicCheckKind>(k))) + " " +
            Describe(run, static_cast<TDeterministicCheckKind>(k)) + "\n";
  return text;
}

TEST(ParseRunOutput, ReadsEveryBlockOfACompleteRun) {
  const RunOutput run = ParseRunOutput(ReadFixture("x64_322.txt"));
  EXPECT_EQ(run.buildLine, "Velmora, built using 12.2.0 for Linux x86_64");
  EXPECT_EQ(run.noticeLine, "Arithmetic follows the 3.2.2 x86-64 reference build");
  EXPECT_EQ(run.buildLineNumber, 2);
  EXPECT_TRUE(run.complete);
  EXPECT_EQ(Describe(run, dck_round), "14F0774C9055ED031BF9FA150E26A4D5");
  EXPECT_EQ(run.kinds[dck_round]->line, 17);
  EXPECT_EQ(Describe(run, dck_mulWTypecast), "83B492DD4E689D24EF11C066B627F6F7");  // two blanks in its heading
  EXPECT_EQ(Describe(run, dck_one_div_sqrt), "8A9ADE1456792F32412D52F5ABBB842C");
  EXPECT_EQ(Describe(run, dck_sse_one_div_sqrt), "unknown kind");
  EXPECT_EQ(Describe(run, dck_sse_rsqrtps), "unknown kind");
  // Kinds outside the run list have no block and are not "cut off".
  EXPECT_EQ(Describe(run, dck_exp), "absent");
  EXPECT_EQ(Describe(run, dck_interlocked), "absent");
}

std::string Utf16Le(const std::string& text) {
  std::string wide = "\xFF\xFE";
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

std::string StripTrailingBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      while (!out.empty() && out.back() == ' ') out.pop_back();
    out += c;
  }
  return out;
}

TEST(ParseRunOutput, ForeignFormsReadTheSameAsThePlainOutput) {
  const std::string plain = ReadFixture("x64_322.txt");
  const std::string expected = Summary(ParseRunOutput(plain));
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"CR LF line ends", ReadFixture("x64_322_crlf.txt")},
      {"decimal comma and CR LF", ReadFixture("x64_322_comma.txt")},
      {"shell lines before and after", ReadFixture("x64_322_wrapped.txt")},
      {"no line end after the prompt", plain.substr(0, plain.size() - 1)},
      {"no empty first line", plain.substr(1)},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + plain},
      {"UTF-16LE from a Windows shell", Utf16Le(ReadFixture("x64_322_crlf.txt"))},
      {"trailing blanks stripped by an editor", StripTrailingBlanks(plain)},
      {"lines typed at the prompt", plain + "\nsome typing\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Summary(ParseRunOutput(c.text)), expected) << c.what;
}

TEST(ParseRunOutput, CutShortOutputKeepsFinishedChecksAndCutsTheRest) {
  const RunOutput run = ParseRunOutput(ReadFixture("x64_322_cut_short.txt"));
  EXPECT_FALSE(run.complete);
  EXPECT_EQ(Describe(run, dck_frac), "D2AD4BF966D1481FBB17FB3DF59A79C1");
  EXPECT_EQ(Describe(run, dck_sin), "cut off");
  EXPECT_EQ(run.kinds[dck_sin]->line, 32);  // its heading
  for (TDeterministicCheckKind kind : {dck_bd_sin, dck_mul, dck_sse_rsqrtps})
    EXPECT_EQ(Describe(run, kind), "cut off") << KindName(kind);
  EXPECT_EQ(Describe(run, dck_exp), "absent");
}

// Wherever the output stops, every kind either has the checksum the whole
// output shows or is cut off: a partial line is never read as a result.
TEST(ParseRunOutput, EveryPrefixOfAnOutputReadsAsCutShort) {
  for (const char* fixture : {"x64_322.txt", "x64_322_crlf.txt", "i386_322.txt"}) {
    const std::string text = ReadFixture(fixture);
    const RunOutput whole = ParseRunOutput(text);
    const size_t prompt = text.find("Press Enter");
    const std::string_view build = "Velmora, built using ";
    for (size_t length = text.find(build) + build.size(); length < text.size(); ++length) {
      const std::string prefix = text.substr(0, length);
      RunOutput cut;
      ASSERT_NO_THROW(cut = ParseRunOutput(prefix)) << fixture << " cut at byte " << length;
      EXPECT_EQ(cut.complete, length >= prompt + std::string_view("Press Enter to close.").size())
          << fixture << " cut at byte " << length;
      for (TDeterministicCheckKind kind : kRunList) {
        const std::string got = Describe(cut, kind);
        if (got != "cut off") {
          EXPECT_EQ(got, Describe(whole, kind)) << fixture << " cut at byte " << length;
        }
      }
    }
  }
}

TEST(ParseRunOutput, FailureLinesEndTheirCheck) {
  const RunOutput run = ParseRunOutput(ReadFixture("x64_322_failed.txt"));
  EXPECT_TRUE(run.complete);
  // A check whose buffers could not be allocated fails before its heading.
  EXPECT_EQ(Describe(run, dck_frac), "failed: OutOfMemory: Out of memory");
  EXPECT_EQ(run.kinds[dck_frac]->line, 27);
  // One that failed in its walk: the line lands after the dots.
  EXPECT_EQ(Describe(run, dck_sqrt), "failed: OutOfMemory: Out of memory");
  EXPECT_EQ(Describe(run, dck_sin), "338979860F6F06E775C9B757A888DD06");
  EXPECT_EQ(Describe(run, dck_one_div_sqrt), "8A9ADE1456792F32412D52F5ABBB842C");
}

// Lines of `text` with LF ends.
int LinesOf(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Lines [from, middle) and [middle, end) of `text` (from 1) in the other order.
std::string SwapLines(const std::string& text, int from, int middle, int end) {
  const auto offset = [&](int line) {
    size_t at = 0;
    for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
    return at;
  };
  const size_t a = offset(from), b = offset(middle), c = offset(end);
  return text.substr(0, a) + text.substr(b, c - b) + text.substr(a, b - a) + text.substr(c);
}

// `count` lines from line `from` (from 1) removed.
std::string WithoutLines(std::string text, int from, int count) {
  for (int i = 0; i < count; ++i) text = WithLine(text, from, "", true);
  return text;
}

TEST(ParseRunOutput, RefusesWhatIsNotAVelmoraOutput) {
  const std::string base = ReadFixture("x64_322.txt");
  const struct {
    const char* what;
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      {"garbage", ReadFixture("garbage.txt"), 1, "no build line"},
      {"empty input", "", 1, "empty"},
      {"blank lines only", "\n  \n\n", 1, "empty"},
      {"binary data", base.substr(0, 40) + std::string("\0\x01", 2) + "\n", 2, "NUL"},
      {"wrong banner text", WithLine(base, 4, "This program calculates sha1 checksums"), 4, "expected"},
      {"no first rule", WithLine(base, 7, "========"), 7, "expected"},
      {"clock block never closed", WithLine(base, 15, "  more clock text"), 8, "no rule line"},
      {"unknown heading", WithLine(base, 17, "    ..checking cos(x) "), 17, "no check kind has the heading \"cos(x)\""},
      {"unknown-kind line of another kind", WithLine(base, 83, "      Unknown check kind (dck_sqrt)"), 83, "dck_sqrt"},
      {"progress line with other text", WithLine(base, 18, "      ....x...."), 18, "progress dots of dck_round"},
      {"report line garbled", WithLine(base, 19, "      ..ok, in a while"), 19, "report line"},
      {"report line missing", WithLine(base, 19, "", true), 19, "report line"},
      {"checksum of 31 digits", WithLine(base, 20, "      ..md5 checksum = 14F0774C9055ED031BF9FA150E26A4D"), 20,
       "not 32 hexadecimal digits"},
      {"checksum with a non-hex digit", WithLine(base, 20, "      ..md5 checksum = 14F0774C9055ED031BF9FA150E26A4DG"), 20,
       "not 32 hexadecimal digits"},
      {"checksum line missing", WithLine(base, 20, "", true), 20, "checksum line"},
      {"no empty line after the checksum", WithLine(base, 21, "", true), 21, "empty line that closes the block of dck_round"},
      {"a kind twice", WithLine(base, 22, "    ..checking round(x) (-1 million to +1 million) "), 22,
       "second block of dck_round (the first is at line 17)"},
      {"stray text between blocks", WithLine(base, 21, "\nhello"), 22, "expected a check heading"},
      {"failure line after the last kind", WithLine(base, 86, "\nOutOfMemory: Out of memory"), 87, "belongs to no check"},
      {"garbage cut off at the end", base.substr(0, base.find("    ..checking trunc")) + "xyz", 22, "expected a check heading"},
      // `velmora >> log` twice: the second run is not read as lines typed at
      // the prompt, nor the rest of a first run cut short.
      {"two runs appended", base + base, LinesOf(base) + 2, "a second run starts here (the first at line 2)"},
      {"a cut-off run and another after it", base.substr(0, base.find("      ..ok, in 4")) + base,
       LinesOf(base.substr(0, base.find("      ..ok, in 4"))) + 2, "a second run starts here (the first at line 2)"},
      // velmora writes the run list in its order, each kind once.
      {"two blocks swapped", SwapLines(base, 17, 22, 27), 17, "the block of dck_trunc where velmora writes dck_round's"},
      {"a block left out", WithoutLines(base, 22, 5), 22, "the block of dck_frac where velmora writes dck_trunc's"},
      {"a kind the run list does not hold", WithLine(base, 17, "    ..checking exp(x) "), 17,
       "the block of dck_exp where velmora writes dck_round's"},
  };
  for (const auto& c : cases) {
    testing::ExpectRefused([](const std::string& text) { ParseRunOutput(text); }, c.what, c.text, c.line, c.message);
  }
}

// The report line's language: "..ok, in " -?[0-9]+ " (pure " F ") seconds ("
// F " GFLOPS)" with F one or more of [0-9A-Za-z.,+-], after the blanks
// around it are trimmed.
TEST(ParseRunOutput, ReportLineLanguage) {
  const std::string base = ReadFixture("x64_322.txt");
  const struct {
    std::string line;
    bool accepted;
  } cases[] = {
      {"..ok, in 3 (pure 0.61) seconds (1.1 GFLOPS)", true},
      {"..ok, in -1 (pure 0,61) seconds (1,1 GFLOPS)", true},  // a clock that went back; comma separator
      {"..ok, in 0 (pure Nan) seconds (+Inf GFLOPS)", true},
      {"..ok, in 12 (pure 1.23e-05) seconds (9.87E+03 GFLOPS)", true},
      {"  \t..ok, in 3 (pure 0.61) seconds (1.1 GFLOPS) \t", true},
      {"..ok, in 3 (pure " + std::string(4000, '9') + ") seconds (1.1 GFLOPS)", true},
      {"..ok, in (pure 0.61) seconds (1.1 GFLOPS)", false},     // no whole seconds
      {"..ok, in - (pure 0.61) seconds (1.1 GFLOPS)", false},
      {"..ok, in --3 (pure 0.61) seconds (1.1 GFLOPS)", false},
      {"..ok, in +3 (pure 0.61) seconds (1.1 GFLOPS)", false},
      {"..ok, in 3.5 (pure 0.61) seconds (1.1 GFLOPS)", false},
      {"..ok, in 3 (pure ) seconds (1.1 GFLOPS)", false},       // empty figure
      {"..ok, in 3 (pure 0.61) seconds ( GFLOPS)", false},
      {"..ok, in 3 (pure 0 61) seconds (1.1 GFLOPS)", false},   // a blank inside a figure
      {"..ok, in 3 (pure 0.61)) seconds (1.1 GFLOPS)", false},
      {"..ok, in 3 (pure 0_61) seconds (1.1 GFLOPS)", false},
      {"..ok, in 3 (pure 0.61) seconds (1.1 GFLOPS)x", false},  // text after the end
      {"..ok, in 3 (pure 0.61) seconds (1.1 GFLOPS", false},
      {"..ok, in 3 (pure 0.61) seconds (1.1 gflops)", false},
      {"..ok,  in 3 (pure 0.61) seconds (1.1 GFLOPS)", false},
      {"..ok, in 3 (pure 0.6\xC3\xA9) seconds (1.1 GFLOPS)", false},  // letters are ASCII only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = WithLine(base, 19, c.line);
    if (c.accepted) {
      EXPECT_EQ(Describe(ParseRunOutput(text), dck_round), "14F0774C9055ED031BF9FA150E26A4D5");
    } else {
      testing::ExpectRefused([](const std::string& t) { ParseRunOutput(t); }, "report line", text, 19,
                             "expected the report line");
    }
  }
}

}  // namespace
}  // namespace velmora
