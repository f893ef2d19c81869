#include "walk/check_words.h"

namespace velmora {

#if defined(VELMORA_TARGET_AARCH64)

void LoadCheckFloatWords() {
  // As the MXCSR load does on x86: the worker starts with no sticky flags.
  LoadFpsr(0);
  LoadFpcr(kCheckFpcr);
}

#else

void LoadCheckFloatWords() {
  // A pending x87 flag would fire at the next x87 instruction if a later
  // word unmasked it; the checks' words mask all, but start clean anyway.
  asm volatile("fnclex");
  LoadX87ControlWord(kCheckX87ControlWord);
  LoadMxcsr(kCheckMxcsr);
}

#endif

}  // namespace velmora
