// A saved output as lines: whatever the console or the shell did to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct TextLines {
  std::vector<std::string> lines;  // without their line ends
  // False when the input stopped in the middle of its last line (a run that
  // was killed, or a copy that was cut short): that line may be partial.
  bool lastLineEnded = true;
};

// Splits on LF, CR LF (and stray CRs before the LF). A UTF-8 byte-order mark
// is dropped; UTF-16LE text with its mark (what a Windows shell writes when
// output is redirected there) is narrowed, non-ASCII characters becoming '?'.
// Throws InputError for NUL bytes in text that is not UTF-16, and for a line
// longer than kMaxLineLength: no line of either format comes near it, and
// the line parsers can then take every line for short. `what` names the
// format in those messages ("a velmora output").
inline constexpr size_t kMaxLineLength = 4096;
TextLines SplitLines(std::string_view bytes, std::string_view what);

// Whether the first line ends in CR LF: how a file that went through a
// Windows editor or unix2dos reads, and how velmora's own output is written.
bool HasCrLfLineEnds(std::string_view bytes);

}  // namespace velmora
