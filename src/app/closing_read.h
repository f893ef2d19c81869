// The one read of the program: the line after "Press Enter to close.".
#pragma once

#include <cstddef>

namespace velmora {

// The most a closing line discards before the read gives up on its line
// end: far more than a terminal holds in one line (4 KiB on Linux), and
// read one byte at a time still a few hundredths of a second.
inline constexpr size_t kLongestClosingLine = size_t{64} << 10;

// Discards input up to and including a line end (LF, CR LF or a lone CR),
// a Ctrl-Z (26), the end of input or a read error (`readByte` returns -1 for
// both), or kLongestClosingLine bytes without a line end.
// A CR ends the read at once: waiting for a possible LF after it would hang
// on a terminal that sends a lone CR. The length bound is what ends an input
// that never holds a line end (velmora < /dev/zero); without it the read
// would discard bytes for ever after the run.
void ReadClosingLine(int (*readByte)());

}  // namespace velmora
