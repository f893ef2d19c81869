// Which of FPCR's trap-enable bits this core keeps. Most cores do not
// implement trapping: the bits are RES0 there and read back as 0 (qemu keeps
// none either), so a test expects what a read-back shows, not the bits the
// program wrote.
#pragma once

#include <cstdint>

#include "profile/fp_env.h"

#if defined(VELMORA_TARGET_AARCH64)

namespace velmora::testing {

inline uint32_t HeldTrapEnables() {
  const uint32_t saved = ReadFpcr();
  // No floating-point work between the two loads: where trapping exists, an
  // exception here would trap.
  LoadFpcr(saved | kFpcrTrapEnables);
  const uint32_t held = ReadFpcr() & kFpcrTrapEnables;
  LoadFpcr(saved);
  return held;
}

}  // namespace velmora::testing

#endif
