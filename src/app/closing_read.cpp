#include "app/closing_read.h"

namespace velmora {

void ReadClosingLine(int (*readByte)()) {
  // One byte at a time: a larger read would take bytes past the line end
  // from a pipe or a file that the next program reads.
  for (size_t discarded = 0; discarded < kLongestClosingLine; ++discarded) {
    const int byte = readByte();
    if (byte < 0 || byte == '\n' || byte == '\r' || byte == 26) return;
  }
}

}  // namespace velmora
