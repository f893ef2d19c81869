// The MD5 compression function in portable C++: the reference every other
// variant is tested against, and the one used where no variant of the
// target's own is written.
//
// The 64 steps form one dependency chain through a, b, c, d; they are
// written out so that the compiler keeps every word in a register.
#include <cstring>

#include "digest/md5_block_variants.h"

namespace velmora {
namespace {

inline uint32_t Rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

inline uint32_t LoadLe(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);  // x86 is little-endian, as MD5's words are
  return w;
}

#define VELMORA_MD5_STEP(f, a, b, c, d, x, t, s) \
  a += f(b, c, d) + (x) + (t);                    \
  a = Rotl(a, s) + b

inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

}  // namespace

void Md5BlocksPortable(uint32_t state[4], const uint8_t* data, size_t count) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; count != 0; --count, data += 64) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLe(data + 4 * i);
    const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

    VELMORA_MD5_STEP(F, a, b, c, d, x[0], 0xd76aa478, 7);
    VELMORA_MD5_STEP(F, d, a, b, c, x[1], 0xe8c7b756, 12);
    VELMORA_MD5_STEP(F, c, d, a, b, x[2], 0x242070db, 17);
    VELMORA_MD5_STEP(F, b, c, d, a, x[3], 0xc1bdceee, 22);
    VELMORA_MD5_STEP(F, a, b, c, d, x[4], 0xf57c0faf, 7);
    VELMORA_MD5_STEP(F, d, a, b, c, x[5], 0x4787c62a, 12);
    VELMORA_MD5_STEP(F, c, d, a, b, x[6], 0xa8304613, 17);
    VELMORA_MD5_STEP(F, b, c, d, a, x[7], 0xfd469501, 22);
    VELMORA_MD5_STEP(F, a, b, c, d, x[8], 0x698098d8, 7);
    VELMORA_MD5_STEP(F, d, a, b, c, x[9], 0x8b44f7af, 12);
    VELMORA_MD5_STEP(F, c, d, a, b, x[10], 0xffff5bb1, 17);
    VELMORA_MD5_STEP(F, b, c, d, a, x[11], 0x895cd7be, 22);
    VELMORA_MD5_STEP(F, a, b, c, d, x[12], 0x6b901122, 7);
    VELMORA_MD5_STEP(F, d, a, b, c, x[13], 0xfd987193, 12);
    VELMORA_MD5_STEP(F, c, d, a, b, x[14], 0xa679438e, 17);
    VELMORA_MD5_STEP(F, b, c, d, a, x[15], 0x49b40821, 22);

    VELMORA_MD5_STEP(G, a, b, c, d, x[1], 0xf61e2562, 5);
    VELMORA_MD5_STEP(G, d, a, b, c, x[6], 0xc040b340, 9);
    VELMORA_MD5_STEP(G, c, d, a, b, x[11], 0x265e5a51, 14);
    VELMORA_MD5_STEP(G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
    VELMORA_MD5_STEP(G, a, b, c, d, x[5], 0xd62f105d, 5);
    VELMORA_MD5_STEP(G, d, a, b, c, x[10], 0x02441453, 9);
    VELMORA_MD5_STEP(G, c, d, a, b, x[15], 0xd8a1e681, 14);
    VELMORA_MD5_STEP(G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
    VELMORA_MD5_STEP(G, a, b, c, d, x[9], 0x21e1cde6, 5);
    VELMORA_MD5_STEP(G, d, a, b, c, x[14], 0xc33707d6, 9);
    VELMORA_MD5_STEP(G, c, d, a, b, x[3], 0xf4d50d87, 14);
    VELMORA_MD5_STEP(G, b, c, d, a, x[8], 0x455a14ed, 20);
    VELMORA_MD5_STEP(G, a, b, c, d, x[13], 0xa9e3e905, 5);
    VELMORA_MD5_STEP(G, d, a, b, c, x[2], 0xfcefa3f8, 9);
    VELMORA_MD5_STEP(G, c, d, a, b, x[7], 0x676f02d9, 14);
    VELMORA_MD5_STEP(G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

    VELMORA_MD5_STEP(H, a, b, c, d, x[5], 0xfffa3942, 4);
    VELMORA_MD5_STEP(H, d, a, b, c, x[8], 0x8771f681, 11);
    VELMORA_MD5_STEP(H, c, d, a, b, x[11], 0x6d9d6122, 16);
    VELMORA_MD5_STEP(H, b, c, d, a, x[14], 0xfde5380c, 23);
    VELMORA_MD5_STEP(H, a, b, c, d, x[1], 0xa4beea44, 4);
    VELMORA_MD5_STEP(H, d, a, b, c, x[4], 0x4bdecfa9, 11);
    VELMORA_MD5_STEP(H, c, d, a, b, x[7], 0xf6bb4b60, 16);
    VELMORA_MD5_STEP(H, b, c, d, a, x[10], 0xbebfbc70, 23);
    VELMORA_MD5_STEP(H, a, b, c, d, x[13], 0x289b7ec6, 4);
    VELMORA_MD5_STEP(H, d, a, b, c, x[0], 0xeaa127fa, 11);
    VELMORA_MD5_STEP(H, c, d, a, b, x[3], 0xd4ef3085, 16);
    VELMORA_MD5_STEP(H, b, c, d, a, x[6], 0x04881d05, 23);
    VELMORA_MD5_STEP(H, a, b, c, d, x[9], 0xd9d4d039, 4);
    VELMORA_MD5_STEP(H, d, a, b, c, x[12], 0xe6db99e5, 11);
    VELMORA_MD5_STEP(H, c, d, a, b, x[15], 0x1fa27cf8, 16);
    VELMORA_MD5_STEP(H, b, c, d, a, x[2], 0xc4ac5665, 23);

    VELMORA_MD5_STEP(I, a, b, c, d, x[0], 0xf4292244, 6);
    VELMORA_MD5_STEP(I, d, a, b, c, x[7], 0x432aff97, 10);
    VELMORA_MD5_STEP(I, c, d, a, b, x[14], 0xab9423a7, 15);
    VELMORA_MD5_STEP(I, b, c, d, a, x[5], 0xfc93a039, 21);
    VELMORA_MD5_STEP(I, a, b, c, d, x[12], 0x655b59c3, 6);
    VELMORA_MD5_STEP(I, d, a, b, c, x[3], 0x8f0ccc92, 10);
    VELMORA_MD5_STEP(I, c, d, a, b, x[10], 0xffeff47d, 15);
    VELMORA_MD5_STEP(I, b, c, d, a, x[1], 0x85845dd1, 21);
    VELMORA_MD5_STEP(I, a, b, c, d, x[8], 0x6fa87e4f, 6);
    VELMORA_MD5_STEP(I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    VELMORA_MD5_STEP(I, c, d, a, b, x[6], 0xa3014314, 15);
    VELMORA_MD5_STEP(I, b, c, d, a, x[13], 0x4e0811a1, 21);
    VELMORA_MD5_STEP(I, a, b, c, d, x[4], 0xf7537e82, 6);
    VELMORA_MD5_STEP(I, d, a, b, c, x[11], 0xbd3af235, 10);
    VELMORA_MD5_STEP(I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    VELMORA_MD5_STEP(I, b, c, d, a, x[9], 0xeb86d391, 21);

    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef VELMORA_MD5_STEP

}  // namespace velmora
