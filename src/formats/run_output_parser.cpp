// Reads one saved output from its build line to "Press Enter to close.".
//
// Lines are matched with their surrounding blanks removed: consoles, editors
// and mail programs strip trailing blanks (every heading ends with one) and
// pasting re-indents. What is checked is the order of the lines and their
// fixed texts, so that a file which is not a velmora output is refused at its
// first wrong line instead of being read as a run with nothing in it.
#include <cctype>
#include <optional>
#include <iterator>
#include <string>

#include "catalogue/catalogue.h"
#include "formats/input_error.h"
#include "formats/run_output.h"
#include "formats/text_lines.h"
#include "output/run_texts.h"
#include "profile/profile.h"
#include "text/numbers.h"
#include "text/words.h"

namespace velmora {
namespace {

// Matched without their indentation (Take trims every line).
constexpr std::string_view kHeading = Unindented(kChecking);
constexpr std::string_view kReport = Unindented(kReportStart);
constexpr std::string_view kChecksum = Unindented(kChecksumStart);
// The clock block is seven lines; a file that never closes it is not an output.
constexpr int kMaxClockLines = 40;

// "ClassName: message" (the message may have lost its trailing blank).
bool IsFailureText(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  size_t i = 1;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
  return i < s.size() && s[i] == ':' && (i + 1 == s.size() || s[i + 1] == ' ');
}

// Matched by hand, not with std::regex: libstdc++'s matcher recurses once
// per character and overflows the stack on a long enough line (tens of
// thousands of characters; the reader takes files of a megabyte). The
// language is
//   "..ok, in " -?[0-9]+ " (pure " FIGURE ") seconds (" FIGURE " GFLOPS)"
// with FIGURE one or more of [0-9A-Za-z.,+-]: three significant digits with
// the user's decimal separator, or an exponent form, "Nan", "+Inf".
// ASCII only, as the pattern was: std::isalnum would follow the locale.
bool IsFigureChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == ',' ||
         c == '+' || c == '-';
}

// Takes the literal `text` at the front of `s`.
bool Literal(std::string_view& s, std::string_view text) {
  if (!s.starts_with(text)) return false;
  s.remove_prefix(text.size());
  return true;
}

// Takes one or more characters of the class at the front of `s`.
template <class Pred>
bool TakeRun(std::string_view& s, Pred inClass) {
  size_t n = 0;
  while (n < s.size() && inClass(s[n])) ++n;
  s.remove_prefix(n);
  return n > 0;
}

bool IsReportLine(std::string_view s) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // A figure never holds a blank or a parenthesis, so each run is taken
  // whole: what follows it is a literal that starts with one.
  if (!Literal(s, kReport)) return false;
  Literal(s, "-");
  return TakeRun(s, digit) && Literal(s, kReportPure) && TakeRun(s, IsFigureChar) && Literal(s, kReportSeconds) &&
         TakeRun(s, IsFigureChar) && Literal(s, kReportEnd) && s.empty();
}

class Parser {
 public:
  explicit Parser(const TextLines& text) : lines_(text.lines), lastLineEnded_(text.lastLineEnded) {}

  RunOutput Parse() {
    FindBuildLine();
    RefuseASecondRun();
    if (!ReadBanner() || !ReadClockBlock()) return Finish();
    ReadBlocks();
    return Finish();
  }

 private:
  bool AtEnd() const { return next_ >= lines_.size(); }
  std::string_view Take() { return Trim(lines_[next_++]); }
  int LineNumber() const { return static_cast<int>(next_); }  // of the line last taken

  // The line just taken is the unfinished last one and could be the start
  // of `expected`: the output was cut short right there.
  bool CutInside(std::string_view line, std::string_view expected) const {
    return next_ == lines_.size() && !lastLineEnded_ && (line.starts_with(expected) || expected.starts_with(line));
  }

  [[noreturn]] void Fail(const std::string& why) const { throw InputError(LineNumber(), why); }

  void FindBuildLine() {
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (Trim(lines_[i]).starts_with(kBuildLineStart)) {
        next_ = i;
        out_.buildLine = Take();
        out_.buildLineNumber = LineNumber();
        return;
      }
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (!Trim(lines_[i]).empty())
        throw InputError(static_cast<int>(i + 1), "not a velmora output: no build line \"" + std::string(kBuildLineStart) + " " +
                                                      "...\" anywhere; first text is " + Excerpt(Trim(lines_[i])));
    }
    throw InputError(1, "not a velmora output: the input is empty");
  }

  // `velmora >> log` run twice leaves two runs in one file. Read to the
  // first prompt, the second would pass for lines typed there; after a run
  // cut short, for the rest of the first. Either way one of them would go
  // unread, so the file is refused where the second starts.
  void RefuseASecondRun() const {
    for (size_t i = next_; i < lines_.size(); ++i)
      if (Trim(lines_[i]).starts_with(kBuildLineStart))
        throw InputError(static_cast<int>(i + 1), "a second run starts here (the first at line " +
                                                      std::to_string(out_.buildLineNumber) +
                                                      "): give each run a file of its own");
  }

  // Returns false where the output stops.
  bool Expect(std::string_view expected, bool wholeLine) {
    if (AtEnd()) return false;
    const std::string_view line = Take();
    if (wholeLine ? line == expected : line.starts_with(expected)) return true;
    if (CutInside(line, expected)) return false;
    Fail("not a velmora output: expected " + Excerpt(expected) + ", found " + Excerpt(line));
  }

  bool ReadBanner() {
    if (AtEnd()) return false;
    out_.noticeLine = Take();
    return Expect(Trim(kBannerLines[0]), true) && Expect(Trim(kBannerLines[1]), true) && Expect(Trim(kBannerLines[2]), false) &&
           Expect(kRule, true);
  }

  bool ReadClockBlock() {
    const int start = LineNumber() + 1;
    for (int i = 0; i <= kMaxClockLines; ++i) {
      if (AtEnd()) return false;
      if (Take() == kRule) return true;
    }
    throw InputError(start, "not a velmora output: no rule line closes the clock block that starts here");
  }

  void ReadBlocks() {
    std::optional<TDeterministicCheckKind> previous;
    while (!AtEnd()) {
      const std::string_view line = Take();
      if (line.empty()) continue;
      if (line == kPrompt) {
        out_.complete = true;
        return;
      }
      if (line.starts_with(kHeading)) {
        const std::string_view description = Trim(line.substr(kHeading.size()));
        const auto kind = KindOfDescription(description);
        if (!kind) {
          if (CutInside(line, kHeading)) return;
          Fail("no check kind has the heading " + Excerpt(description));
        }
        RefuseOutOfOrder(*kind, previous);
        ReadBlock(*kind);
        previous = kind;
        continue;
      }
      if (IsFailureText(line)) {
        // A check that failed before its heading (its buffers could not be
        // allocated) shows only this line: it is the next kind of the run.
        const auto kind = KindAfter(previous);
        if (!kind) Fail("a failure line " + Excerpt(line) + " that belongs to no check of the run list");
        Record(*kind, {KindState::kFailed, "", std::string(line), LineNumber()});
        ExpectBlockEnd(*kind);
        previous = kind;
        continue;
      }
      if (CutInside(line, kHeading) || CutInside(line, kPrompt)) return;
      Fail("expected a check heading \"" + std::string(kChecking) + "...\" or \"" + std::string(kPrompt) + "\", found " + Excerpt(line));
    }
  }

  // A run writes the blocks of its run list in that order, each once: a
  // block elsewhere is an edited or pieced-together file. A kind seen before
  // gets Record's message, which names the first block.
  void RefuseOutOfOrder(TDeterministicCheckKind kind, std::optional<TDeterministicCheckKind> previous) const {
    if (out_.kinds[kind]) return;
    const auto expected = KindAfter(previous);
    if (expected == kind) return;
    const std::string name(KindName(kind));
    if (!expected)
      Fail("a block of " + name + " after that of " + std::string(KindName(*previous)) +
           ", the last kind a run writes");
    Fail("the block of " + name + " where velmora writes " + std::string(KindName(*expected)) +
         "'s: a run writes its kinds in one order, each once");
  }

  static std::optional<TDeterministicCheckKind> KindAfter(std::optional<TDeterministicCheckKind> previous) {
    if (!previous) return kRunList[0];
    const int position = RunListPosition(*previous);
    if (position < 0 || position + 1 >= static_cast<int>(std::size(kRunList))) return std::nullopt;
    return kRunList[position + 1];
  }

  void ReadBlock(TDeterministicCheckKind kind) {
    const int heading = LineNumber();
    const std::string name(KindName(kind));
    KindResult cutOff{KindState::kCutOff, "", "", heading};

    if (AtEnd()) return Record(kind, cutOff);
    const std::string_view progress = Take();
    const size_t afterDots = progress.find_first_not_of('.');
    const std::string_view rest = afterDots == std::string_view::npos ? "" : Trim(progress.substr(afterDots));
    if (rest.starts_with(kUnknownKindStart) && rest.ends_with(")")) {
      const std::string_view named = rest.substr(kUnknownKindStart.size(), rest.size() - kUnknownKindStart.size() - 1);
      if (named != name)
        Fail("the check headed " + Excerpt(NarrowDescription(kind)) + " (" + name + ") reports an unknown kind " +
             Excerpt(named));
      // No empty line follows this one: the next heading comes directly.
      return Record(kind, {KindState::kUnknownKind, "", "", heading});
    }
    if (IsFailureText(rest)) return RecordFailure(kind, rest, heading);
    if (!rest.empty()) {
      if (CutInside(rest, kUnknownKindStart)) return Record(kind, cutOff);
      Fail("expected the progress dots of " + name + ", found " + Excerpt(progress));
    }

    if (AtEnd()) return Record(kind, cutOff);
    const std::string_view report = Take();
    if (IsFailureText(report)) return RecordFailure(kind, report, heading);
    if (!IsReportLine(report)) {
      if (CutInside(report, kReport)) return Record(kind, cutOff);
      Fail("expected the report line \"" + std::string(kReportStart) + "...\" of " + name + ", found " + Excerpt(report));
    }

    if (AtEnd()) return Record(kind, cutOff);
    const std::string_view sum = Take();
    if (IsFailureText(sum)) return RecordFailure(kind, sum, heading);
    const std::string_view digits = sum.starts_with(kChecksum) ? Trim(sum.substr(kChecksum.size())) : "";
    if (digits.size() != 32 || !IsHexDigits(digits)) {
      if (CutInside(sum, kChecksum) && digits.size() < 32 && IsHexDigits(digits)) return Record(kind, cutOff);
      if (!sum.starts_with(kChecksum))
        Fail("expected the checksum line \"" + std::string(kChecksumStart) + "...\" of " + name + ", found " +
             Excerpt(sum));
      Fail("the checksum of " + name + " is not 32 hexadecimal digits: " + Excerpt(digits));
    }
    Record(kind, {KindState::kChecksum, Upper(digits), "", heading});
    ExpectBlockEnd(kind);
  }

  void RecordFailure(TDeterministicCheckKind kind, std::string_view failure, int heading) {
    Record(kind, {KindState::kFailed, "", std::string(failure), heading});
    ExpectBlockEnd(kind);
  }

  void Record(TDeterministicCheckKind kind, KindResult result) {
    auto& slot = out_.kinds[kind];
    if (slot)
      throw InputError(result.line, "a second block of " + std::string(KindName(kind)) + " (the first is at line " +
                                        std::to_string(slot->line) + ")");
    slot = std::move(result);
  }

  void ExpectBlockEnd(TDeterministicCheckKind kind) {
    if (AtEnd()) return;
    const std::string_view line = Take();
    if (!line.empty())
      Fail("expected the empty line that closes the block of " + std::string(KindName(kind)) + ", found " +
           Excerpt(line));
  }

  RunOutput Finish() {
    if (!out_.complete) {
      const int last = static_cast<int>(lines_.size());
      for (TDeterministicCheckKind kind : kRunList)
        if (!out_.kinds[kind]) out_.kinds[kind] = KindResult{KindState::kCutOff, "", "", last};
    }
    return std::move(out_);
  }

  const std::vector<std::string>& lines_;
  const bool lastLineEnded_;
  size_t next_ = 0;
  RunOutput out_;
};

}  // namespace

std::optional<Profile> ProfileFromNotice(std::string_view notice) {
  const auto words = Words(notice);
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (const auto profile = ProfileFrom(words[i], words[i + 1])) return profile;
  return std::nullopt;
}

RunOutput ParseRunOutput(std::string_view text) {
  const TextLines lines = SplitLines(text, "a velmora output");
  return Parser(lines).Parse();
}

}  // namespace velmora
