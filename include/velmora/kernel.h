/* A program kind in one file: write the function, name it with one macro,
 * and this header supplies main, the handshake, binary standard streams on
 * Windows and the loop of docs/protocol.md (version 1).
 *
 *     #include <math.h>
 *     #include "velmora/kernel.h"
 *     static float root(float x) { return sqrtf(x); }
 *     VELMORA_KIND_F32(root, "dck_sqrt", "1.0", "sqrtf of the C library");
 *
 * then `velmora-locate sums --kind mine=./root`. The range, version and
 * description are string literals (the handshake is pasted from them);
 * the range is "all", "finite", a built-in kind's name or "LO..HI". The
 * function takes a float and returns a float (VELMORA_KIND_F32), an
 * int32_t (VELMORA_KIND_I32), a double (VELMORA_KIND_F64) or an int64_t
 * (VELMORA_KIND_I64). Include this header in one file of the
 * program, the one that holds the macro. C99 or C++.
 */
#ifndef VELMORA_KERNEL_H
#define VELMORA_KERNEL_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#define VELMORA_KERNEL_BATCH 2048u

/* The protocol's words are little-endian whatever the machine's order. */
static inline uint32_t velmora_get32_(const unsigned char* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static inline void velmora_put32_(unsigned char* p, uint32_t u) {
  p[0] = (unsigned char)u;
  p[1] = (unsigned char)(u >> 8);
  p[2] = (unsigned char)(u >> 16);
  p[3] = (unsigned char)(u >> 24);
}

static inline void velmora_put64_(unsigned char* p, uint64_t u) {
  velmora_put32_(p, (uint32_t)u);
  velmora_put32_(p + 4, (uint32_t)(u >> 32));
}

typedef void (*velmora_batch_fn_)(const float* in, unsigned char* out, uint32_t n);

/* Reads one batch into `in`; its count, 0 at the end of the stream, or
 * VELMORA_KERNEL_BATCH + 1 when the stream breaks the protocol. */
static inline uint32_t velmora_read_batch_(float* in) {
  static unsigned char raw[VELMORA_KERNEL_BATCH * 4];
  unsigned char head[4];
  uint32_t n, i;
  if (fread(head, 1, 4, stdin) != 4) return 0; /* the end, said by closing */
  n = velmora_get32_(head);
  if (n > VELMORA_KERNEL_BATCH) {
    fprintf(stderr, "a batch of %lu inputs, more than %u\n", (unsigned long)n, VELMORA_KERNEL_BATCH);
    return VELMORA_KERNEL_BATCH + 1;
  }
  if (fread(raw, 4, n, stdin) != n) {
    fprintf(stderr, "the input ended inside a batch\n");
    return VELMORA_KERNEL_BATCH + 1;
  }
  for (i = 0; i < n; ++i) {
    const uint32_t u = velmora_get32_(raw + 4 * i);
    memcpy(&in[i], &u, 4);
  }
  return n;
}

static inline int velmora_main_(const char* said, size_t size, velmora_batch_fn_ batch) {
  static float in[VELMORA_KERNEL_BATCH];
  static unsigned char out[VELMORA_KERNEL_BATCH * 8];
  /* Room for several batches each way: velmora-locate keeps a few in the
   * pipe, so one read takes in what is there, and each answer leaves in
   * one write rather than 4 KB at a time. */
  static char inBuffer[1 << 16], outBuffer[VELMORA_KERNEL_BATCH * 8 + 64];
  uint32_t n;
  setvbuf(stdin, inBuffer, _IOFBF, sizeof inBuffer);
  setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
#if defined(_WIN32)
  /* Text mode would turn every byte 10 into 13 10. */
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (fputs("velmora-kind 1 ", stdout) < 0 || fputs(said, stdout) < 0 || fputs("\n", stdout) < 0 ||
      fflush(stdout) != 0)
    return 1;
  while ((n = velmora_read_batch_(in)) != 0) {
    if (n > VELMORA_KERNEL_BATCH) return 1;
    batch(in, out, n);
    if (fwrite(out, size, n, stdout) != n || fflush(stdout) != 0) return 1;
  }
  return 0;
}

/* The batch function and main for `fn`; the trailing declaration takes the
 * semicolon after the macro, which pedantic C would otherwise refuse. */
#define VELMORA_KIND_(fn, type, rtype, size, store, range, version, description)      \
  static void velmora_batch_(const float* in, unsigned char* out, uint32_t n) {       \
    uint32_t i;                                                                       \
    for (i = 0; i < n; ++i) {                                                         \
      const rtype r = fn(in[i]);                                                      \
      store;                                                                          \
    }                                                                                 \
  }                                                                                   \
  int main(void) {                                                                    \
    return velmora_main_(type " " range " " version " " description, size, velmora_batch_); \
  }                                                                                   \
  extern int velmora_kernel_defined_

#define VELMORA_KIND_F32(fn, range, version, description)                                          \
  VELMORA_KIND_(fn, "f32", float, 4, uint32_t u; memcpy(&u, &r, 4); velmora_put32_(out + 4 * i, u), \
                range, version, description)

#define VELMORA_KIND_I32(fn, range, version, description) \
  VELMORA_KIND_(fn, "i32", int32_t, 4, velmora_put32_(out + 4 * i, (uint32_t)r), range, version, description)

#define VELMORA_KIND_F64(fn, range, version, description)                                          \
  VELMORA_KIND_(fn, "f64", double, 8, uint64_t u; memcpy(&u, &r, 8); velmora_put64_(out + 8 * i, u), \
                range, version, description)

#define VELMORA_KIND_I64(fn, range, version, description) \
  VELMORA_KIND_(fn, "i64", int64_t, 8, velmora_put64_(out + 8 * i, (uint64_t)r), range, version, description)

#endif /* VELMORA_KERNEL_H */
