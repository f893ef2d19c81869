#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "compare/compare_tool.h"
#include "fixture_text.h"
#include "support/scratch_path.h"

namespace velmora::compare {
namespace {

using testing::FixturePath;
using testing::ReadFixture;
using testing::WithLine;

struct Result {
  int status;
  std::string out;
  std::string err;
};

// Fixture names are given as paths; "-" and options as they are.
Result RunTool(std::vector<std::string> args, const std::string& stdinText = "",
           const std::string& defaultReference = FixturePath("reference.tsv")) {
  for (std::string& arg : args)
    if (!arg.starts_with("-") && (arg.ends_with(".txt") || arg.ends_with(".tsv")) &&
        !std::filesystem::path(arg).is_absolute())
      arg = FixturePath(arg);
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in(stdinText);
  const int status = RunCompareTool(args, {out, err, in}, defaultReference);
  return {status, out.str(), err.str()};
}

// The report's last line is `line`.
bool EndsWithLine(const std::string& text, std::string_view line) {
  if (!text.ends_with('\n')) return false;
  const std::string_view body(text.data(), text.size() - 1);
  return body.ends_with(line) && body.size() > line.size() && body[body.size() - line.size() - 1] == '\n';
}

TEST(CompareTool, ExitStatusOfComparisons) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* summary;  // the report's last line
  } cases[] = {
      {{"x64_322.txt", "x64_322_crlf.txt"}, kExitAgree, "Verdict: agree. All 13 compared kinds agree."},
      {{"x64_322.txt", "x64_322_comma.txt", "x64_322_wrapped.txt"}, kExitAgree,
       "Verdict: agree. All 13 compared kinds agree."},
      // Software sine against FSIN, single against double 1/sqrt: other routes.
      {{"x64_322.txt", "x64_264.txt"}, kExitAgree,
       "Verdict: differ, expected. 2 kinds differ as expected: dck_sin, dck_one_div_sqrt; 11 agree."},
      // The x86-64 builds have no formula for the packed kinds.
      {{"x64_322.txt", "i386_322.txt"}, kExitAgree,
       "Verdict: differ, expected. 3 kinds differ as expected: dck_sin, dck_sse_one_div_sqrt, dck_sse_rsqrtps; 12 "
       "agree."},
      // A kind that an output lacks is not a pass.
      {{"x64_322.txt", "x64_322_cut_short.txt"}, kExitIncomplete,
       "Verdict: incomplete. 10 kinds lack a checksum in an output: dck_sin, dck_bd_sin, dck_tricky_sin, dck_mul, "
       "dck_mulWTypecast, dck_mulPiConst, dck_mulPiConstWTypecast, dck_one_div_x, dck_sqrt, dck_one_div_sqrt; 3 "
       "agree."},
      {{"x64_322_failed.txt", "x64_322.txt"}, kExitIncomplete,
       "Verdict: incomplete. 2 kinds lack a checksum in an output: dck_frac, dck_sqrt; 11 agree."},
      {{"x64_322_failed.txt", "x64_322.txt", "x64_264.txt"}, kExitIncomplete,
       "Verdict: incomplete. 2 kinds lack a checksum in an output: dck_frac, dck_sqrt; 2 differ as expected: dck_sin, "
       "dck_one_div_sqrt; 9 agree."},
  };
  for (const auto& c : cases) {
    const Result result = RunTool(c.args);
    const std::string what = c.args[0] + " " + c.args[1];
    EXPECT_EQ(result.status, c.status) << what << "\n" << result.err;
    EXPECT_TRUE(EndsWithLine(result.out, c.summary)) << what << "\n" << result.out;
    EXPECT_EQ(result.err, "") << what;
  }
}

TEST(CompareTool, LegendNamesEachOutputByFileBuildAndNotice) {
  const Result result = RunTool({"x64_322.txt", "-"}, ReadFixture("i386_322.txt"));
  EXPECT_EQ(result.status, kExitAgree);
  EXPECT_TRUE(result.out.starts_with(
      "[1] " + FixturePath("x64_322.txt") +
      ": Velmora, built using 12.2.0 for Linux x86_64 / Arithmetic follows the 3.2.2 x86-64 reference build\n"
      "[2] (standard input): Velmora, built using 12.2.0 for Linux i386 / Arithmetic follows the 3.2.2 i386 "
      "reference build\n\n"))
      << result.out;
  EXPECT_NE(result.out.find("dck_sse_rsqrtps          unknown kind                      33ADD4DE33DCBD2BD6A266DC5BC8F450  differ, expected\n"),
            std::string::npos)
      << result.out;
}

TEST(CompareTool, BadInputIsOneLineNamingFileAndLineWithStatus2) {
  const std::string base = ReadFixture("x64_322.txt");
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string stdinText;
    std::string error;  // the whole of standard error
  } cases[] = {
      {"garbage", {"x64_322.txt", "garbage.txt"}, "",
       "velmora-compare: " + FixturePath("garbage.txt") +
           ":1: not a velmora output: no build line \"Velmora, built using ...\" anywhere; first text is "
           "\"Checksums, saved by hand:\"\n"},
      {"bad checksum on standard input", {"-", "x64_322.txt"}, WithLine(base, 25, "      ..md5 checksum = 928C"),
       "velmora-compare: (standard input):25: the checksum of dck_trunc is not 32 hexadecimal digits: \"928C\"\n"},
      {"missing file", {"x64_322.txt", "no-such-run.txt"}, "",
       "velmora-compare: " + FixturePath("no-such-run.txt") + ": cannot open: No such file or directory\n"},
      {"directory", {"x64_322.txt", VELMORA_COMPARE_FIXTURES}, "",
       "velmora-compare: " VELMORA_COMPARE_FIXTURES ": cannot read: Is a directory\n"},
  };
  for (const auto& c : cases) {
    const Result result = RunTool(c.args, c.stdinText);
    EXPECT_EQ(result.status, kExitBadInput) << c.what;
    EXPECT_EQ(result.err, c.error) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
  }
}

// The first lines of the other tools' files, as they write them; the tool
// looks no further.
std::string FingerprintHead(const std::string& level) {
  return "velmora-fingerprint 1\n"
         "build: velmora-locate, built using GCC 12.2.0 for Linux x86_64; this build's profile is 3.2.2-x86-64\n"
         "profile: 3.2.2-x86-64\nprocessor: GenuineIntel, family 6, model 158, stepping 10\nos: Linux\n"
         "date: 2026-01-01 00:00:00 UTC\ncommand: velmora-locate fingerprint\nlevel: " + level + "\n";
}

std::string Utf16WithoutMark(const std::string& text) {
  std::string units;
  for (char c : text) units += std::string(1, c) + '\0';
  return units;
}

TEST(CompareTool, TheOtherToolsFilesAreNamedWithWhatReadsThem) {
  const std::string notOutput = ", not a velmora output: ";
  const std::string narrow = "read it with velmora-locate narrow";
  const struct {
    const char* what;
    std::string text;
    std::string message;  // after "SOURCE: "
  } outputs[] = {
      {"a fingerprint", FingerprintHead("slices"), "is a fingerprint file" + notOutput + narrow + " or report"},
      {"a slice fingerprint", FingerprintHead("batches of dck_sqrt:0:5"),
       "is a slice fingerprint file" + notOutput + narrow},
      {"a dump", FingerprintHead("inputs of dck_sqrt:0:5:0"), "is a dump file" + notOutput + narrow},
      {"a diff --tsv table", "input\tA\tB\tdistance\n0x00800001\t0x5EFFFFFF\t0x5EFFFFFE\t1\n",
       "is a table of differing inputs from velmora-locate diff --tsv" + notOutput +
           "no velmora tool reads it back; it is for a spreadsheet or a script"},
      {"the reference checksums", ReadFixture("reference.tsv"),
       "is a reference checksums file" + notOutput + "give it to velmora-compare --reference-file"},
      // A table far past the bound of an output is still named for what it is.
      {"a diff --tsv table of 2 MiB", "input\tA\tB\tdistance\n" + std::string(2u << 20, '\n'),
       "is a table of differing inputs from velmora-locate diff --tsv" + notOutput +
           "no velmora tool reads it back; it is for a spreadsheet or a script"},
      // Recognised as what it is, not as an output that is then binary data.
      {"an output in UTF-16 without its mark", Utf16WithoutMark(ReadFixture("x64_322_crlf.txt")),
       "is UTF-16 text without a byte-order mark" + notOutput +
           "the tools read UTF-16 only after its byte-order mark, as a Windows shell writes it; save it as UTF-8"},
  };
  for (const auto& c : outputs) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"x64_322.txt", "-"}, {"--reference", "-"}}) {
      const Result result = RunTool(args, c.text);
      EXPECT_EQ(result.status, kExitBadInput) << c.what;
      EXPECT_EQ(result.err, "velmora-compare: (standard input): " + c.message + "\n") << c.what;
      EXPECT_EQ(result.out, "") << c.what;
    }
  }

  const std::string notReference = ", not a reference checksums file: ";
  const std::string fingerprint = (std::filesystem::temp_directory_path() / "velmora_compare_fingerprint.txt").string();
  std::ofstream(fingerprint, std::ios::binary) << FingerprintHead("slices");
  const struct {
    const char* what;
    std::string path;
    std::string message;
  } references[] = {
      {"a saved output", FixturePath("x64_322.txt"),
       "is a saved velmora output" + notReference + "compare it with velmora-compare"},
      {"a fingerprint", fingerprint, "is a fingerprint file" + notReference + narrow + " or report"},
  };
  for (const auto& c : references) {
    const Result result = RunTool({"--reference-file=" + c.path, "x64_322.txt"});
    EXPECT_EQ(result.status, kExitBadInput) << c.what;
    EXPECT_EQ(result.err, "velmora-compare: " + c.path + ": " + c.message + "\n") << c.what;
  }
  std::filesystem::remove(fingerprint);
}

// The banner and clock block of the fixture under another notice line, then
// a block per kind of the run list that says "Unknown check kind", and the
// prompt: a whole run with no checksum, of no known profile.
std::string OutputWithoutChecksums(std::string_view notice) {
  const std::string base = ReadFixture("x64_322.txt");
  std::string text = WithLine(base.substr(0, base.find("    ..checking")), 3, notice);
  for (TDeterministicCheckKind kind : kRunList)
    text += "    ..checking " + NarrowDescription(kind) + " \n      Unknown check kind (" + std::string(KindName(kind)) + ")\n";
  return text + "\nPress Enter to close.\n";
}

// Status 0 says the outputs were compared and agree: outputs with no kind
// in common, or one file under two names, prove nothing and are refused.
TEST(CompareTool, NothingComparedAndOneFileTwiceAreRefused) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "velmora_compare_twice";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string run = (dir / "run.txt").string();
  fs::copy_file(FixturePath("x64_322.txt"), run);
  const std::string link = (dir / "hard.txt").string();
  fs::create_hard_link(run, link);
  const std::string dotted = (dir / "." / "run.txt").string();
  const std::string base = ReadFixture("x64_322.txt");
  const std::string cutBeforeFirstSum = base.substr(0, base.find("      ..md5"));
  const std::string nothing = "nothing compared: no kind has a checksum in two columns of the table";
  const std::string twice = " are one file: compare the outputs of two runs";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string stdinText;
    std::string error;
  } cases[] = {
      {"no checksum in either (no profile, no formula)", {"-", "x64_322_nosums.txt"},
       OutputWithoutChecksums("Arithmetic follows its own rules"), nothing},
      {"both cut off before their first checksum", {"-", "x64_322_cut_first.txt"}, cutBeforeFirstSum, nothing},
      {"against the reference, cut off before the first checksum", {"--reference"}, cutBeforeFirstSum, nothing},
      {"the same path twice", {run, run}, "", run + " and " + run + twice},
      {"two paths of one file", {run, dotted}, "", run + " and " + dotted + twice},
      {"a hard link", {"x64_264.txt", run, link}, "", run + " and " + link + twice},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      // The second output of the "nothing" cases is the first one again, as
      // a file of its own (not a name of the same file).
      if (arg == "x64_322_nosums.txt" || arg == "x64_322_cut_first.txt") {
        arg = (dir / arg).string();
        std::ofstream(arg, std::ios::binary) << c.stdinText;
      }
    }
    const Result result = RunTool(args, c.stdinText);
    EXPECT_EQ(result.status, kExitBadInput) << c.what << "\n" << result.out;
    EXPECT_EQ(result.err, "velmora-compare: " + c.error + "\n") << c.what;
    EXPECT_EQ(result.out, "") << c.what;
  }
  fs::remove_all(dir);
}

TEST(CompareTool, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* error;  // first line of standard error
  } cases[] = {
      {{}, "velmora-compare: usage: give two or more outputs to compare, or --reference and one"},
      {{"x64_322.txt"}, "velmora-compare: usage: give two or more outputs to compare, or --reference and one"},
      {{"--verbose", "x64_322.txt", "x64_264.txt"}, "velmora-compare: usage: unknown option \"--verbose\""},
      {{"-", "-"}, "velmora-compare: usage: standard input (\"-\") can be read only once"},
      {{"--reference", "x64_322.txt", "x64_264.txt"}, "velmora-compare: usage: --reference compares one output, not 2"},
      {{"--reference", "--reference-file"}, "velmora-compare: usage: --reference-file needs a path"},
  };
  for (const auto& c : cases) {
    const Result result = RunTool(c.args);
    EXPECT_EQ(result.status, kExitBadInput) << c.error;
    // One line, the refusal and where the usage is.
    EXPECT_EQ(result.err, std::string(c.error) + " (velmora-compare --help shows the usage)\n");
    EXPECT_EQ(result.out, "") << c.error;
  }
  const Result help = RunTool({"--help"});
  EXPECT_EQ(help.status, kExitAgree);
  EXPECT_TRUE(help.out.starts_with("usage: velmora-compare")) << help.out;
  const Result version = RunTool({"--version"});
  EXPECT_EQ(version.status, kExitAgree);
  EXPECT_TRUE(version.out.starts_with("velmora-compare ")) << version.out;
  EXPECT_NE(version.out.find(", built using "), std::string::npos) << version.out;
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
}

TEST(CompareTool, ReferenceModeComparesWithTheProfilesChecksums) {
  const std::string base = ReadFixture("x64_322.txt");
  const std::string badRound = WithLine(base, 20, "      ..md5 checksum = 14F0774C9055ED031BF9FA150E26A4D6");
  const std::string noProfile = WithLine(base, 3, "Arithmetic follows its own rules");
  const std::string missing = FixturePath("no-such-reference.tsv");
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string stdinText;
    std::string defaultReference;
    int status;
    const char* expected;  // the report's last line, or standard error
  } cases[] = {
      {"3.2.2 x86-64 all as referenced", {"--reference", "x64_322.txt"}, "", FixturePath("reference.tsv"), kExitAgree,
       "Verdict: agree. All 13 compared kinds agree."},
      {"2.6.4: its own dck_one_div_sqrt line", {"--reference", "x64_264.txt"}, "", FixturePath("reference.tsv"),
       kExitAgree, "Verdict: agree. All 12 compared kinds agree."},
      {"3.2.2 i386 with the packed kind", {"--reference", "i386_322.txt"}, "", FixturePath("reference.tsv"),
       kExitAgree, "Verdict: agree. All 13 compared kinds agree."},
      {"cut short", {"--reference", "x64_322_cut_short.txt"}, "", FixturePath("reference.tsv"), kExitIncomplete,
       "Verdict: incomplete. 10 kinds lack a checksum in an output: dck_sin, dck_bd_sin, dck_tricky_sin, dck_mul, "
       "dck_mulWTypecast, dck_mulPiConst, dck_mulPiConstWTypecast, dck_one_div_x, dck_sqrt, dck_one_div_sqrt; 3 "
       "agree."},
      {"standard input by default", {"--reference"}, badRound, FixturePath("reference.tsv"), kExitDiffer,
       "Verdict: DIFFER. 1 kind differs unexpectedly: dck_round; 12 agree."},
      {"--reference-file overrides the default", {"--reference", "--reference-file", "reference.tsv", "x64_322.txt"},
       "", missing, kExitAgree, "Verdict: agree. All 13 compared kinds agree."},
      {"--reference-file=PATH", {"--reference-file=" + FixturePath("reference.tsv"), "-"}, badRound, missing,
       kExitDiffer, "Verdict: DIFFER. 1 kind differs unexpectedly: dck_round; 12 agree."},
      {"no reference file", {"--reference", "x64_322.txt"}, "", missing, kExitBadInput, ""},
      {"notice names no profile", {"--reference", "-"}, noProfile, FixturePath("reference.tsv"), kExitBadInput,
       "velmora-compare: (standard input):3: the notice line names no reference build (\"<release> <target>\"), so "
       "there is no reference to compare with\n"},
      {"malformed reference file", {"--reference", "--reference-file", "x64_322.txt", "x64_322.txt"}, "",
       FixturePath("reference.tsv"), kExitBadInput,
       ""},
  };
  for (const auto& c : cases) {
    const Result result = RunTool(c.args, c.stdinText, c.defaultReference);
    EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.err;
    if (c.status == kExitBadInput) {
      EXPECT_EQ(result.out, "") << c.what;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.what << "\n" << result.err;
      if (*c.expected != '\0') {
        EXPECT_EQ(result.err, c.expected) << c.what;
      }
    } else {
      EXPECT_TRUE(EndsWithLine(result.out, c.expected)) << c.what << "\n" << result.out;
    }
  }
}

// Pairwise, the default reference checksums only settle routes pinned
// alike: one that cannot be read is as good as none there, and breaks only
// --reference, which needs it.
TEST(CompareTool, PairwiseGoesOnWithoutADefaultReferenceItCannotRead) {
  const std::string tooLarge = (std::filesystem::temp_directory_path() / "velmora_compare_large_reference.tsv").string();
  {
    std::ofstream file(tooLarge, std::ios::binary);
    file << std::string((1u << 20) + 1, '\n');
  }
  std::vector<std::string> unreadable{tooLarge};
#if defined(__linux__)
  unreadable.push_back("/proc/self/mem");  // a regular file whose first read fails (EIO)
#endif
  for (const std::string& path : unreadable) {
    const Result pairwise = RunTool({"x64_322.txt", "x64_264.txt"}, "", path);
    EXPECT_EQ(pairwise.status, kExitAgree) << path << "\n" << pairwise.err;
    EXPECT_EQ(pairwise.err, "") << path;
    const Result reference = RunTool({"--reference", "x64_322.txt"}, "", path);
    EXPECT_EQ(reference.status, kExitBadInput) << path;
    EXPECT_TRUE(reference.err.starts_with("velmora-compare: " + path + ": ")) << reference.err;
  }
  std::filesystem::remove(tooLarge);
}

TEST(CompareTool, ReferenceModeShowsTheReferenceColumn) {
  const Result result = RunTool({"--reference", "x64_264.txt"});
  // The default file is named relative to the working directory when it lies
  // below it: either way the name ends so.
  EXPECT_NE(result.out.find("fixtures/reference.tsv: reference checksums of 2.6.4-x86-64\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("dck_sin                  330C737E13C4680405962990BDEE80AF  no reference                      no reference\n"),
            std::string::npos)
      << result.out;

  // The same file through a Windows editor: read alike, and said so.
  const std::string crlf = testing_support::ScratchPath("crlf_reference.tsv").string();
  {
    std::ofstream file(crlf, std::ios::binary);
    for (char c : ReadFixture("reference.tsv")) file << (c == '\n' ? "\r\n" : std::string(1, c));
  }
  const Result edited = RunTool({"--reference", "--reference-file", crlf, "x64_264.txt"});
  std::filesystem::remove(crlf);
  EXPECT_EQ(edited.status, result.status) << edited.err;
  EXPECT_NE(edited.out.find("[ref] " + crlf + " (CR LF line ends): reference checksums of 2.6.4-x86-64\n"),
            std::string::npos)
      << edited.out;
  EXPECT_EQ(edited.out.substr(edited.out.find("\n\n")), result.out.substr(result.out.find("\n\n")));

  const Result missing = RunTool({"--reference", "x64_322.txt"}, "", FixturePath("no-such-reference.tsv"));
  EXPECT_EQ(missing.err, "velmora-compare: " + FixturePath("no-such-reference.tsv") +
                             ": cannot open: No such file or directory\n");
  const Result malformed = RunTool({"--reference", "--reference-file", "malformed_reference.tsv", "x64_322.txt"});
  EXPECT_EQ(malformed.err, "velmora-compare: " + FixturePath("malformed_reference.tsv") +
                               ":2: expected three tab-separated fields: kind, profiles, checksum\n");
}

// The verdict of one kind, from the --tsv form of the same comparison.
std::string TsvVerdict(const std::string& tsv, std::string_view kind) {
  const size_t row = tsv.find("\n" + std::string(kind) + "\t");
  if (row == std::string::npos) return "no row";
  const size_t end = tsv.find('\n', row + 1);
  const size_t tab = tsv.rfind('\t', end);
  return tsv.substr(tab + 1, end - tab - 1);
}

// Real whole runs of the four builds on one machine (CR LF, as velmora
// writes), one of them stopped with Ctrl-C during its second kind, against
// the real reference checksums.
TEST(CompareTool, VerdictsOfRealRuns) {
  const std::string run322 = ReadFixture("real_x64_322.txt");
  const std::string run264 = ReadFixture("real_x64_264.txt");
  // Cut-off copies made here by truncating the real run: in the middle of
  // the fourth kind's progress dots (3 of 15 kinds done), and just after the
  // last checksum, before the "Unknown check kind" lines of the packed kinds.
  const std::string cutAfter3 = run322.substr(0, run322.find("    ..checking sin(x)") + 40);
  const std::string cutAfterLastChecksum = run322.substr(0, run322.find("    ..checking SSE SIMD4"));
  // One checksum edited by hand: dck_round takes one route in each output
  // of a profile; dck_sqrt takes SQRTSS in 3.2.2 and SQRTSD in 2.6.4, which
  // the reference pins to one checksum.
  const std::string edited322 = WithLine(run322, 20, "      ..md5 checksum = 71AD5C546C02DCE7A1804554B2ACE0BB\r");
  std::string edited264 = run264;
  edited264.replace(edited264.find("10B012DFF8522837F45FBC1DA821B545"), 32, "10B012DFF8522837F45FBC1DA821B544");
  // The RSQRTPS estimate as another processor model could give it: the
  // i386 builds take that route in both releases.
  std::string otherRsqrt = ReadFixture("real_i386_264.txt");
  otherRsqrt.replace(otherRsqrt.find("EF9B294032F7BA3051A1025B06EA3C96"), 32, "EF9B294032F7BA3051A1025B06EA3C97");
  const std::string reference = VELMORA_REFERENCE_FILE;
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string stdinText;
    int status;
    const char* kind;
    const char* verdict;  // of `kind`
    const char* summary;  // the report's last line
  } cases[] = {
      {"2.6.4 against 3.2.2", {"real_x64_322.txt", "real_x64_264.txt"}, "", kExitAgree, "dck_one_div_sqrt",
       "differ, expected", "Verdict: differ, expected. 1 kind differs as expected: dck_one_div_sqrt; 12 agree."},
      {"an edited checksum on one route", {"real_x64_322.txt", "-"}, edited322, kExitDiffer, "dck_round", "DIFFER",
       "Verdict: DIFFER. 1 kind differs unexpectedly: dck_round; 12 agree."},
      {"an edited checksum on routes pinned alike", {"real_x64_322.txt", "-"}, edited264, kExitDiffer, "dck_sqrt",
       "DIFFER",
       "Verdict: DIFFER. 1 kind differs unexpectedly: dck_sqrt; 1 differs as expected: dck_one_div_sqrt; 11 agree."},
      {"all four profiles", {"real_x64_322.txt", "real_x64_264.txt", "real_i386_322.txt", "real_i386_264.txt"}, "",
       kExitAgree, "dck_sse_rsqrtps", "differ, expected",
       "Verdict: differ, expected. 3 kinds differ as expected: dck_one_div_sqrt, dck_sse_one_div_sqrt, "
       "dck_sse_rsqrtps; 12 agree."},
      {"all four on one processor", {"--same-processor", "real_x64_322.txt", "real_x64_264.txt", "real_i386_322.txt",
       "real_i386_264.txt"}, "", kExitAgree, "dck_one_div_sqrt", "differ, expected", nullptr},
      {"RSQRTPS of two processors", {"real_i386_322.txt", "-"}, otherRsqrt, kExitAgree, "dck_sse_rsqrtps",
       "differ, expected",
       "Verdict: differ, expected. 2 kinds differ as expected: dck_one_div_sqrt, dck_sse_rsqrtps; 13 agree."},
      {"RSQRTPS differs on one processor", {"--same-processor", "real_i386_322.txt", "-"}, otherRsqrt, kExitDiffer,
       "dck_sse_rsqrtps", "DIFFER",
       "Verdict: DIFFER. 1 kind differs unexpectedly: dck_sse_rsqrtps; 1 differs as expected: dck_one_div_sqrt; 13 "
       "agree."},
      {"stopped with Ctrl-C", {"real_x64_322.txt", "real_x64_322_ctrl_c.txt"}, "", kExitIncomplete, "dck_trunc",
       "incomplete",
       "Verdict: incomplete. 12 kinds lack a checksum in an output: dck_trunc, dck_frac, dck_sin, dck_bd_sin, "
       "dck_tricky_sin, dck_mul, dck_mulWTypecast, dck_mulPiConst, dck_mulPiConstWTypecast, dck_one_div_x, dck_sqrt, "
       "dck_one_div_sqrt; 1 agrees."},
      {"stopped with Ctrl-C, against 2.6.4", {"real_x64_322_ctrl_c.txt", "real_x64_264.txt"}, "", kExitIncomplete,
       "dck_round", "agree", nullptr},
      {"cut off after 3 kinds", {"-", "real_x64_264.txt"}, cutAfter3, kExitIncomplete, "dck_sin", "incomplete",
       "Verdict: incomplete. 10 kinds lack a checksum in an output: dck_sin, dck_bd_sin, dck_tricky_sin, dck_mul, "
       "dck_mulWTypecast, dck_mulPiConst, dck_mulPiConstWTypecast, dck_one_div_x, dck_sqrt, dck_one_div_sqrt; 3 "
       "agree."},
      {"cut off after the last checksum", {"real_x64_322.txt", "-"}, cutAfterLastChecksum, kExitAgree,
       "dck_sse_rsqrtps", "-", "Verdict: agree. All 13 compared kinds agree."},
      {"--reference, whole", {"--reference", "real_x64_264.txt"}, "", kExitAgree, "dck_sin", "no reference",
       "Verdict: agree. All 12 compared kinds agree."},
      {"--reference, stopped with Ctrl-C", {"--reference", "real_x64_322_ctrl_c.txt"}, "", kExitIncomplete,
       "dck_one_div_sqrt", "incomplete",
       "Verdict: incomplete. 12 kinds lack a checksum in an output: dck_trunc, dck_frac, dck_sin, dck_bd_sin, "
       "dck_tricky_sin, dck_mul, dck_mulWTypecast, dck_mulPiConst, dck_mulPiConstWTypecast, dck_one_div_x, dck_sqrt, "
       "dck_one_div_sqrt; 1 agrees."},
      {"--reference, cut off after 3 kinds", {"--reference"}, cutAfter3, kExitIncomplete, "dck_frac", "agree", nullptr},
      {"--reference, cut off after the last checksum", {"--reference"}, cutAfterLastChecksum, kExitAgree, "dck_sqrt",
       "agree", "Verdict: agree. All 13 compared kinds agree."},
      {"--reference, an edited checksum", {"--reference"}, edited322, kExitDiffer, "dck_round", "DIFFER",
       "Verdict: DIFFER. 1 kind differs unexpectedly: dck_round; 12 agree."},
  };
  for (const auto& c : cases) {
    const Result text = RunTool(c.args, c.stdinText, reference);
    EXPECT_EQ(text.status, c.status) << c.what << "\n" << text.err << text.out;
    if (c.summary) {
      EXPECT_TRUE(EndsWithLine(text.out, c.summary)) << c.what << "\n" << text.out;
    }
    std::vector<std::string> tsvArgs = c.args;
    tsvArgs.insert(tsvArgs.begin(), "--tsv");
    const Result tsv = RunTool(tsvArgs, c.stdinText, reference);
    EXPECT_EQ(tsv.status, c.status) << c.what;
    EXPECT_EQ(TsvVerdict(tsv.out, c.kind), c.verdict) << c.what << "\n" << tsv.out;
  }
}

// A 3.2.2 aarch64 output as velmora-locate sums predicts it in an x86 build
// (no ARM machine ran it), against real x86 runs and the reference: its
// routes differ from every x86 route, so only the reference's pins make a
// difference across the targets unexpected; FRSQRTE is no processor's own.
TEST(CompareTool, VerdictsWithAnAarch64Output) {
  const std::string predicted = ReadFixture("predicted_a64_322.txt");
  std::string editedSqrt = predicted;
  editedSqrt.replace(editedSqrt.find("10B012DFF8522837F45FBC1DA821B545"), 32, "10B012DFF8522837F45FBC1DA821B546");
  std::string editedFrsqrte = predicted;
  editedFrsqrte.replace(editedFrsqrte.find("181CDEDFD676D1AD71B01E1A1C27A816"), 32, "181CDEDFD676D1AD71B01E1A1C27A817");
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string stdinText;
    int status;
    const char* summary;
  } cases[] = {
      {"--reference", {"--reference", "predicted_a64_322.txt"}, "", kExitAgree,
       "Verdict: agree. All 15 compared kinds agree."},
      {"against 3.2.2 x86-64, which has no packed kinds", {"real_x64_322.txt", "predicted_a64_322.txt"}, "",
       kExitAgree,
       "Verdict: differ, expected. 2 kinds differ as expected: dck_sse_one_div_sqrt, dck_sse_rsqrtps; 13 agree."},
      {"against 3.2.2 i386: RSQRTPS is not FRSQRTE", {"real_i386_322.txt", "predicted_a64_322.txt"}, "", kExitAgree,
       "Verdict: differ, expected. 1 kind differs as expected: dck_sse_rsqrtps; 14 agree."},
      {"a square root the reference pins across the targets", {"real_x64_322.txt", "-"}, editedSqrt, kExitDiffer,
       "Verdict: DIFFER. 1 kind differs unexpectedly: dck_sqrt; 2 differ as expected: dck_sse_one_div_sqrt, "
       "dck_sse_rsqrtps; 12 agree."},
      {"FRSQRTE of two ARM machines, without --same-processor", {"predicted_a64_322.txt", "-"}, editedFrsqrte,
       kExitDiffer, "Verdict: DIFFER. 1 kind differs unexpectedly: dck_sse_rsqrtps; 14 agree."},
      {"--reference, an edited FRSQRTE", {"--reference"}, editedFrsqrte, kExitDiffer,
       "Verdict: DIFFER. 1 kind differs unexpectedly: dck_sse_rsqrtps; 14 agree."},
  };
  for (const auto& c : cases) {
    const Result text = RunTool(c.args, c.stdinText, VELMORA_REFERENCE_FILE);
    EXPECT_EQ(text.status, c.status) << c.what << "\n" << text.err << text.out;
    EXPECT_TRUE(EndsWithLine(text.out, c.summary)) << c.what << "\n" << text.out;
  }
}

TEST(CompareTool, TsvIsAHeaderAndARowPerKind) {
  const Result result = RunTool({"--tsv", "x64_322.txt", "x64_322_cut_short.txt"});
  EXPECT_EQ(result.status, kExitIncomplete);
  // The header names each column's file after its marker.
  EXPECT_TRUE(result.out.starts_with("kind\t[1] " + FixturePath("x64_322.txt") + "\t[2] " +
                                     FixturePath("x64_322_cut_short.txt") + "\tverdict\n"
                                     "dck_round\t14F0774C9055ED031BF9FA150E26A4D5\t14F0774C9055ED031BF9FA150E26A4D5\tagree\n"))
      << result.out;
  EXPECT_NE(result.out.find("\ndck_sin\t338979860F6F06E775C9B757A888DD06\tcut off\tincomplete\n"), std::string::npos)
      << result.out;
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1 + 15) << result.out;

#ifndef _WIN32
  // A tab or a line end in a file name would add a column or a row.
  const std::filesystem::path odd = testing_support::ScratchPath("a\tb\nc.txt");
  std::filesystem::copy_file(FixturePath("x64_264.txt"), odd);
  const Result named = RunTool({"--tsv", "x64_322.txt", odd.string()});
  EXPECT_TRUE(named.out.starts_with("kind\t[1] " + FixturePath("x64_322.txt") + "\t[2] " +
                                    testing_support::ScratchPath("a\\x09b\\x0Ac.txt").string() + "\tverdict\n"))
      << named.out;
  EXPECT_EQ(std::count(named.out.begin(), named.out.end(), '\n'), 1 + 15) << named.out;
#endif

  const Result both = RunTool({"--tsv", "--json", "x64_322.txt", "x64_264.txt"});
  EXPECT_EQ(both.status, kExitBadInput);
  EXPECT_EQ(both.err,
            "velmora-compare: usage: --json and --tsv are two forms of one report: give one (velmora-compare --help "
            "shows the usage)\n");
}

}  // namespace
}  // namespace velmora::compare
