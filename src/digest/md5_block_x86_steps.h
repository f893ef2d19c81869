// The 64 MD5 steps as x86 assembly text, shared by the 32-bit and the
// 64-bit variant (md5_block_i386.cpp, md5_block_x86_64.cpp). The text uses
// six general registers, named as asm operands: the chaining words %[a] to
// %[d], one temporary %[t] and the block pointer %[p].
//
// A run is bounded by the latency of the 64-step chain, so each step is laid
// out to keep off that chain whatever does not depend on the newest word b:
// the constant, the message word and the parts of the round function made of
// c and d are added to a while the previous step is still running. What is
// left on the chain:
//   F = d ^ (b & (c ^ d))     and, xor, add, rol, add   (5 cycles)
//   G = (d & b) + (~d & c)    and, add, rol, add        (4 cycles)
//   H = b ^ (c ^ d)           xor, add, rol, add        (4 cycles)
//   I = c ^ (b | ~d)          or, xor, add, rol, add    (5 cycles)
// G is the one that differs from the textbook form (b & d) | (c & ~d): the
// two terms have no bit in common, so OR equals +, and the term without b is
// added to a before b is known. The one temporary is enough: register
// renaming takes away the reuse, and the 32-bit target has no register left.
//
// Message words are read straight from the caller's bytes: x86 is
// little-endian, as MD5's words are, and tolerates any alignment.
#pragma once

#define VELMORA_MD5_ASM_HEAD(a, x, k) \
  "addl $" #k ", %[" #a "]\n\t"       \
  "addl 4*" #x "(%[p]), %[" #a "]\n\t"

#define VELMORA_MD5_ASM_TAIL(a, b, s) \
  "addl %[t], %[" #a "]\n\t"          \
  "roll $" #s ", %[" #a "]\n\t"       \
  "addl %[" #b "], %[" #a "]\n\t"

#define VELMORA_MD5_ASM_F(a, b, c, d, x, k, s) \
  VELMORA_MD5_ASM_HEAD(a, x, k)                \
  "movl %[" #c "], %[t]\n\t"                   \
  "xorl %[" #d "], %[t]\n\t"                   \
  "andl %[" #b "], %[t]\n\t"                   \
  "xorl %[" #d "], %[t]\n\t"                   \
  VELMORA_MD5_ASM_TAIL(a, b, s)

#define VELMORA_MD5_ASM_G(a, b, c, d, x, k, s) \
  VELMORA_MD5_ASM_HEAD(a, x, k)                \
  "movl %[" #d "], %[t]\n\t"                   \
  "notl %[t]\n\t"                              \
  "andl %[" #c "], %[t]\n\t"                   \
  "addl %[t], %[" #a "]\n\t"                   \
  "movl %[" #d "], %[t]\n\t"                   \
  "andl %[" #b "], %[t]\n\t"                   \
  VELMORA_MD5_ASM_TAIL(a, b, s)

#define VELMORA_MD5_ASM_H(a, b, c, d, x, k, s) \
  VELMORA_MD5_ASM_HEAD(a, x, k)                \
  "movl %[" #c "], %[t]\n\t"                   \
  "xorl %[" #d "], %[t]\n\t"                   \
  "xorl %[" #b "], %[t]\n\t"                   \
  VELMORA_MD5_ASM_TAIL(a, b, s)

#define VELMORA_MD5_ASM_I(a, b, c, d, x, k, s) \
  VELMORA_MD5_ASM_HEAD(a, x, k)                \
  "movl %[" #d "], %[t]\n\t"                   \
  "notl %[t]\n\t"                              \
  "orl %[" #b "], %[t]\n\t"                    \
  "xorl %[" #c "], %[t]\n\t"                   \
  VELMORA_MD5_ASM_TAIL(a, b, s)

#define VELMORA_MD5_ASM_64_STEPS \
    VELMORA_MD5_ASM_F(a, b, c, d, 0, 0xd76aa478, 7) \
    VELMORA_MD5_ASM_F(d, a, b, c, 1, 0xe8c7b756, 12) \
    VELMORA_MD5_ASM_F(c, d, a, b, 2, 0x242070db, 17) \
    VELMORA_MD5_ASM_F(b, c, d, a, 3, 0xc1bdceee, 22) \
    VELMORA_MD5_ASM_F(a, b, c, d, 4, 0xf57c0faf, 7) \
    VELMORA_MD5_ASM_F(d, a, b, c, 5, 0x4787c62a, 12) \
    VELMORA_MD5_ASM_F(c, d, a, b, 6, 0xa8304613, 17) \
    VELMORA_MD5_ASM_F(b, c, d, a, 7, 0xfd469501, 22) \
    VELMORA_MD5_ASM_F(a, b, c, d, 8, 0x698098d8, 7) \
    VELMORA_MD5_ASM_F(d, a, b, c, 9, 0x8b44f7af, 12) \
    VELMORA_MD5_ASM_F(c, d, a, b, 10, 0xffff5bb1, 17) \
    VELMORA_MD5_ASM_F(b, c, d, a, 11, 0x895cd7be, 22) \
    VELMORA_MD5_ASM_F(a, b, c, d, 12, 0x6b901122, 7) \
    VELMORA_MD5_ASM_F(d, a, b, c, 13, 0xfd987193, 12) \
    VELMORA_MD5_ASM_F(c, d, a, b, 14, 0xa679438e, 17) \
    VELMORA_MD5_ASM_F(b, c, d, a, 15, 0x49b40821, 22) \
    VELMORA_MD5_ASM_G(a, b, c, d, 1, 0xf61e2562, 5) \
    VELMORA_MD5_ASM_G(d, a, b, c, 6, 0xc040b340, 9) \
    VELMORA_MD5_ASM_G(c, d, a, b, 11, 0x265e5a51, 14) \
    VELMORA_MD5_ASM_G(b, c, d, a, 0, 0xe9b6c7aa, 20) \
    VELMORA_MD5_ASM_G(a, b, c, d, 5, 0xd62f105d, 5) \
    VELMORA_MD5_ASM_G(d, a, b, c, 10, 0x02441453, 9) \
    VELMORA_MD5_ASM_G(c, d, a, b, 15, 0xd8a1e681, 14) \
    VELMORA_MD5_ASM_G(b, c, d, a, 4, 0xe7d3fbc8, 20) \
    VELMORA_MD5_ASM_G(a, b, c, d, 9, 0x21e1cde6, 5) \
    VELMORA_MD5_ASM_G(d, a, b, c, 14, 0xc33707d6, 9) \
    VELMORA_MD5_ASM_G(c, d, a, b, 3, 0xf4d50d87, 14) \
    VELMORA_MD5_ASM_G(b, c, d, a, 8, 0x455a14ed, 20) \
    VELMORA_MD5_ASM_G(a, b, c, d, 13, 0xa9e3e905, 5) \
    VELMORA_MD5_ASM_G(d, a, b, c, 2, 0xfcefa3f8, 9) \
    VELMORA_MD5_ASM_G(c, d, a, b, 7, 0x676f02d9, 14) \
    VELMORA_MD5_ASM_G(b, c, d, a, 12, 0x8d2a4c8a, 20) \
    VELMORA_MD5_ASM_H(a, b, c, d, 5, 0xfffa3942, 4) \
    VELMORA_MD5_ASM_H(d, a, b, c, 8, 0x8771f681, 11) \
    VELMORA_MD5_ASM_H(c, d, a, b, 11, 0x6d9d6122, 16) \
    VELMORA_MD5_ASM_H(b, c, d, a, 14, 0xfde5380c, 23) \
    VELMORA_MD5_ASM_H(a, b, c, d, 1, 0xa4beea44, 4) \
    VELMORA_MD5_ASM_H(d, a, b, c, 4, 0x4bdecfa9, 11) \
    VELMORA_MD5_ASM_H(c, d, a, b, 7, 0xf6bb4b60, 16) \
    VELMORA_MD5_ASM_H(b, c, d, a, 10, 0xbebfbc70, 23) \
    VELMORA_MD5_ASM_H(a, b, c, d, 13, 0x289b7ec6, 4) \
    VELMORA_MD5_ASM_H(d, a, b, c, 0, 0xeaa127fa, 11) \
    VELMORA_MD5_ASM_H(c, d, a, b, 3, 0xd4ef3085, 16) \
    VELMORA_MD5_ASM_H(b, c, d, a, 6, 0x04881d05, 23) \
    VELMORA_MD5_ASM_H(a, b, c, d, 9, 0xd9d4d039, 4) \
    VELMORA_MD5_ASM_H(d, a, b, c, 12, 0xe6db99e5, 11) \
    VELMORA_MD5_ASM_H(c, d, a, b, 15, 0x1fa27cf8, 16) \
    VELMORA_MD5_ASM_H(b, c, d, a, 2, 0xc4ac5665, 23) \
    VELMORA_MD5_ASM_I(a, b, c, d, 0, 0xf4292244, 6) \
    VELMORA_MD5_ASM_I(d, a, b, c, 7, 0x432aff97, 10) \
    VELMORA_MD5_ASM_I(c, d, a, b, 14, 0xab9423a7, 15) \
    VELMORA_MD5_ASM_I(b, c, d, a, 5, 0xfc93a039, 21) \
    VELMORA_MD5_ASM_I(a, b, c, d, 12, 0x655b59c3, 6) \
    VELMORA_MD5_ASM_I(d, a, b, c, 3, 0x8f0ccc92, 10) \
    VELMORA_MD5_ASM_I(c, d, a, b, 10, 0xffeff47d, 15) \
    VELMORA_MD5_ASM_I(b, c, d, a, 1, 0x85845dd1, 21) \
    VELMORA_MD5_ASM_I(a, b, c, d, 8, 0x6fa87e4f, 6) \
    VELMORA_MD5_ASM_I(d, a, b, c, 15, 0xfe2ce6e0, 10) \
    VELMORA_MD5_ASM_I(c, d, a, b, 6, 0xa3014314, 15) \
    VELMORA_MD5_ASM_I(b, c, d, a, 13, 0x4e0811a1, 21) \
    VELMORA_MD5_ASM_I(a, b, c, d, 4, 0xf7537e82, 6) \
    VELMORA_MD5_ASM_I(d, a, b, c, 11, 0xbd3af235, 10) \
    VELMORA_MD5_ASM_I(c, d, a, b, 2, 0x2ad7d2bb, 15) \
    VELMORA_MD5_ASM_I(b, c, d, a, 9, 0xeb86d391, 21)
