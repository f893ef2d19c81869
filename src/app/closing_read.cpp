#include "app/closing_read.h"

namespace velmora {

void ReadClosingLine(int (*readByte)()) {
  for (;;) {
    const int byte = readByte();
    if (byte < 0 || byte == '\n' || byte == '\r' || byte == 26) return;
  }
}

}  // namespace velmora
