// The one read of the program: the line after "Press Enter to close.".
#pragma once

namespace velmora {

// Discards input up to and including a line end (LF, CR LF or a lone CR),
// a Ctrl-Z (26) or the end of input. `readByte` returns -1 at the end.
// A CR ends the read at once: waiting for a possible LF after it would hang
// on a terminal that sends a lone CR.
void ReadClosingLine(int (*readByte)());

}  // namespace velmora
