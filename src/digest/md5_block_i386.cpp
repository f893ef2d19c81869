// The MD5 compression function for 32-bit x86, in inline assembly (the steps
// are in md5_block_x86_steps.h). The steps take six of the seven free
// registers, so the words of the previous block wait in memory for the
// closing additions; left to the compiler, it would spill the running words
// instead, and put a store and a reload on the chain between two blocks.
#include "digest/md5_block_variants.h"

#if defined(VELMORA_TARGET_I386)

#include "digest/md5_block_x86_steps.h"

namespace velmora {

void Md5BlocksI386(uint32_t state[4], const uint8_t* data, size_t count) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t saved[4];
  for (; count != 0; --count, data += 64) {
    uint32_t t;
    asm("movl %[a], %[s0]\n\t"
        "movl %[b], %[s1]\n\t"
        "movl %[c], %[s2]\n\t"
        "movl %[d], %[s3]\n\t"
        VELMORA_MD5_ASM_64_STEPS
        "addl %[s0], %[a]\n\t"
        "addl %[s1], %[b]\n\t"
        "addl %[s2], %[c]\n\t"
        "addl %[s3], %[d]\n\t"
        : [a] "+r"(a), [b] "+r"(b), [c] "+r"(c), [d] "+r"(d), [t] "=&r"(t),
          [s0] "=m"(saved[0]), [s1] "=m"(saved[1]), [s2] "=m"(saved[2]), [s3] "=m"(saved[3])
        : [p] "r"(data), "m"(*reinterpret_cast<const uint8_t(*)[64]>(data))
        : "cc");
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

}  // namespace velmora

#undef VELMORA_MD5_ASM_64_STEPS
#undef VELMORA_MD5_ASM_I
#undef VELMORA_MD5_ASM_H
#undef VELMORA_MD5_ASM_G
#undef VELMORA_MD5_ASM_F
#undef VELMORA_MD5_ASM_TAIL
#undef VELMORA_MD5_ASM_HEAD

#endif
