// Which of the tools' files a text is, from its first lines as each tool
// writes them (the headers below are copied from real files' layout), with
// the line ends a file may have picked up on its way.
#include <gtest/gtest.h>

#include <string>

#include "formats/file_format.h"

namespace velmora {
namespace {

std::string FingerprintHead(const std::string& level) {
  return "velmora-fingerprint 1\n"
         "build: velmora-locate, built using GCC 12.2.0 for Linux x86_64; this build's profile is 3.2.2-x86-64\n"
         "profile: 3.2.2-x86-64\n"
         "processor: GenuineIntel, family 6, model 158, stepping 10\n"
         "os: Linux\n"
         "date: 2026-01-01 00:00:00 UTC\n"
         "command: velmora-locate fingerprint\n"
         "level: " + level + "\n";
}

const std::string kOutputHead =
    "\r\nVelmora, built using 12.2.0 for Linux x86_64\r\nArithmetic follows the 3.2.2 x86-64 reference build\r\n";
const std::string kReferenceHead =
    "# Reference checksums of the processor-independent checks.\n# One line per kind and profile selector\n"
    "dck_round\tall\t71AD5C546C02DCE7A1804554B2ACE0BA\n";

// As PowerShell's ">" writes it: UTF-16 little-endian after its mark.
std::string Utf16(const std::string& text, bool mark) {
  std::string units = mark ? "\xFF\xFE" : "";
  for (char c : text) units += std::string(1, c) + '\0';
  return units;
}

std::string WithCrLf(const std::string& text) {
  std::string converted;
  for (char c : text) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return converted;
}

TEST(FileFormat, EachFileIsKnownByItsFirstLines) {
  const struct {
    const char* what;
    std::string text;
    FileFormat format;
  } cases[] = {
      {"a saved output", kOutputHead, FileFormat::kRunOutput},
      {"an output after the shell line that ran it", "$ ./velmora\n" + kOutputHead, FileFormat::kRunOutput},
      {"an output in UTF-16", Utf16(kOutputHead, true), FileFormat::kRunOutput},
      // No shell writes UTF-16 without its mark, and no reader takes it:
      // named for that, not as the file it would be with the mark.
      {"an output in UTF-16 without its mark", Utf16(kOutputHead.substr(2), false), FileFormat::kUnmarkedUtf16},
      {"a fingerprint in UTF-16 without its mark", Utf16(FingerprintHead("slices"), false), FileFormat::kUnmarkedUtf16},
      {"binary data with a NUL second", std::string("x\0\x01\x02\x03\x04\n", 7), FileFormat::kUnknown},
      {"an output with LF line ends", "Velmora, built using 12.2.0 for Linux x86_64\n", FileFormat::kRunOutput},
      {"a fingerprint", FingerprintHead("slices"), FileFormat::kFingerprint},
      {"a slice fingerprint", FingerprintHead("batches of dck_sqrt:0:5"), FileFormat::kSliceFingerprint},
      {"a dump", FingerprintHead("inputs of dck_sqrt:0:5:0"), FileFormat::kDump},
      {"a dump, CR LF", WithCrLf(FingerprintHead("inputs of dck_sqrt:0:5:0")), FileFormat::kDump},
      {"a dump from an editor that adds a byte-order mark", "\xEF\xBB\xBF" + FingerprintHead("inputs of dck_sqrt:0:5:0"),
       FileFormat::kDump},
      {"a fingerprint of a later level", FingerprintHead("kinds"), FileFormat::kFingerprint},
      {"a diff --tsv table", "input\tA\tB\tdistance\n0x00800001\t0x5EFFFFFF\t0x5EFFFFFE\t1\n",
       FileFormat::kDifferenceTable},
      {"the reference checksums", kReferenceHead, FileFormat::kReferenceChecksums},
      {"reference lines without comments, CR LF", WithCrLf("dck_sqrt\t3.2.2 x86-64\t00112233445566778899aabbccddeeff\n"),
       FileFormat::kReferenceChecksums},
      {"empty", "", FileFormat::kUnknown},
      {"no line end at all", "velmora-fingerprint 1", FileFormat::kUnknown},
      {"prose", "Dear colleague,\nplease find the run attached.\n", FileFormat::kUnknown},
      {"a reference line with blanks for tabs", "dck_sqrt all 00112233445566778899AABBCCDDEEFF\n", FileFormat::kUnknown},
      // The build line beyond the lines looked at: one megabyte of blank
      // lines costs a look at the first few only.
      {"an output far down", std::string(1 << 20, '\n') + kOutputHead, FileFormat::kUnknown},
      {"a first line longer than the bytes looked at", std::string(1 << 20, 'x') + "\n" + kOutputHead,
       FileFormat::kUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(RecogniseFormat(c.text), c.format) << c.what;
}

}  // namespace
}  // namespace velmora
