#include "formats/file_format.h"

#include "output/run_texts.h"
#include "text/numbers.h"
#include "text/words.h"

namespace velmora {
namespace {

// The header of a fingerprint is nine lines, one of them a whole command
// line; a velmora output's build line comes within its first few lines.
constexpr size_t kLookedAtBytes = (kRecognisedBytes - 2) / 2;
constexpr int kLookedAtLines = 12;

class FirstLines {
 public:
  explicit FirstLines(std::string_view text) : text_(text.substr(0, kLookedAtBytes)) {}

  // The next whole line without its line end; false at the end of the
  // prefix or of the line budget (a line cut by the prefix is not whole).
  bool Next(std::string_view& line) {
    if (count_ == kLookedAtLines || at_ >= text_.size()) return false;
    const size_t lf = text_.find('\n', at_);
    if (lf == std::string_view::npos) return false;
    line = text_.substr(at_, lf - at_);
    if (line.ends_with('\r')) line.remove_suffix(1);
    at_ = lf + 1;
    ++count_;
    return true;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
  int count_ = 0;
};

FileFormat FingerprintLevel(FirstLines& lines) {
  std::string_view line;
  while (lines.Next(line)) {
    if (!line.starts_with("level: ")) continue;
    const std::string_view level = line.substr(7);
    if (level.starts_with("batches of ")) return FileFormat::kSliceFingerprint;
    if (level.starts_with("inputs of ")) return FileFormat::kDump;
    break;
  }
  return FileFormat::kFingerprint;
}

// "dck_sqrt <TAB> all <TAB> 32 hex digits".
bool IsReferenceLine(std::string_view line) {
  const size_t first = line.find('\t');
  const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
  if (second == std::string_view::npos || !line.starts_with("dck_")) return false;
  const std::string_view checksum = Trim(line.substr(second + 1));
  return checksum.size() == 32 && IsHexDigits(checksum);
}

// Text of one byte and a NUL per character (UTF-16LE of Latin-1 text) all
// through the bytes looked at, with no mark before it; a line end among them,
// so that binary data that happens to start so is not taken for text.
bool IsUnmarkedUtf16(std::string_view text) {
  const std::string_view units = text.substr(0, 2 * kLookedAtBytes);
  if (units.size() < 4 || units.starts_with("\xFF\xFE")) return false;
  bool lineEnd = false;
  for (size_t i = 0; i + 1 < units.size(); i += 2) {
    if (units[i] == '\0' || units[i + 1] != '\0') return false;
    lineEnd = lineEnd || units[i] == '\n';
  }
  return lineEnd;
}

}  // namespace

FileFormat RecogniseFormat(std::string_view text) {
  // A byte-order mark from a Windows editor is not part of the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // An output saved by a Windows shell may be UTF-16 little-endian after its
  // mark: the tools' texts are ASCII, one byte and a NUL each. Without the
  // mark no reader takes it (the line splitter would see NUL bytes), so it
  // is named for what it is rather than for the file it would be.
  if (IsUnmarkedUtf16(text)) return FileFormat::kUnmarkedUtf16;
  std::string narrowed;
  if (text.starts_with("\xFF\xFE")) {
    const std::string_view units = text.substr(2, 2 * kLookedAtBytes);
    for (size_t i = 0; i + 1 < units.size(); i += 2) narrowed += units[i + 1] == '\0' ? units[i] : '?';
    text = narrowed;
  }
  FirstLines lines(text);
  std::string_view line;
  if (!lines.Next(line)) return FileFormat::kUnknown;
  if (line.starts_with("velmora-fingerprint ")) return FingerprintLevel(lines);
  if (line == "input\tA\tB\tdistance") return FileFormat::kDifferenceTable;
  // A saved output may start with the shell line that ran it; the reference
  // file starts with its comment block.
  bool textSeen = false;
  do {
    const std::string_view trimmed = Trim(line);
    if (trimmed.starts_with(kBuildLineStart)) return FileFormat::kRunOutput;
    if (!textSeen && !trimmed.empty() && !trimmed.starts_with('#')) {
      textSeen = true;
      if (IsReferenceLine(line)) return FileFormat::kReferenceChecksums;
    }
  } while (lines.Next(line));
  return FileFormat::kUnknown;
}

std::string_view FormatTitle(FileFormat format) {
  switch (format) {
    case FileFormat::kUnknown: break;
    case FileFormat::kRunOutput: return "a saved velmora output";
    case FileFormat::kFingerprint: return "a fingerprint file";
    case FileFormat::kSliceFingerprint: return "a slice fingerprint file";
    case FileFormat::kDump: return "a dump file";
    case FileFormat::kDifferenceTable: return "a table of differing inputs from velmora-locate diff --tsv";
    case FileFormat::kReferenceChecksums: return "a reference checksums file";
    case FileFormat::kUnmarkedUtf16: return "UTF-16 text without a byte-order mark";
  }
  return "a file of unknown format";
}

std::string NotWhatWasWanted(FileFormat format, std::string_view wanted) {
  std::string_view reader;
  switch (format) {
    case FileFormat::kUnknown: break;
    case FileFormat::kRunOutput: reader = "compare it with velmora-compare"; break;
    case FileFormat::kFingerprint: reader = "read it with velmora-locate narrow or report"; break;
    case FileFormat::kSliceFingerprint:
    case FileFormat::kDump: reader = "read it with velmora-locate narrow"; break;
    case FileFormat::kDifferenceTable: reader = "no velmora tool reads it back; it is for a spreadsheet or a script"; break;
    case FileFormat::kReferenceChecksums: reader = "give it to velmora-compare --reference-file"; break;
    case FileFormat::kUnmarkedUtf16:
      reader = "the tools read UTF-16 only after its byte-order mark, as a Windows shell writes it; save it as UTF-8";
      break;
  }
  std::string text = "is " + std::string(FormatTitle(format)) + ", not " + std::string(wanted);
  if (!reader.empty()) text += ": " + std::string(reader);
  return text;
}

}  // namespace velmora
