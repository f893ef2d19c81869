/* The independent count for the FMA-contraction diff: over every input
 * LO..HI (bit patterns, inclusive), how often v*k+c rounded twice differs
 * from fmaf(v, k, c) rounded once. Built with -ffp-contract=off, so that the
 * unfused line is not itself contracted; fmaf is the C library's, exact on
 * any target. Usage: fused_count LO HI K C (hexadecimal bit patterns for
 * LO and HI, decimal floats for K and C); prints the count. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: fused_count LO HI K C\n");
    return 2;
  }
  const uint32_t lo = (uint32_t)strtoul(argv[1], NULL, 16);
  const uint32_t hi = (uint32_t)strtoul(argv[2], NULL, 16);
  const float k = strtof(argv[3], NULL);
  const float c = strtof(argv[4], NULL);
  uint64_t differ = 0;
  for (uint64_t u = lo; u <= hi; ++u) {
    const uint32_t bits = (uint32_t)u;
    float v;
    memcpy(&v, &bits, 4);
    volatile float product = v * k; /* rounded to float here, whatever the compiler */
    const float unfused = product + c;
    const float fused = fmaf(v, k, c);
    uint32_t a, b;
    memcpy(&a, &unfused, 4);
    memcpy(&b, &fused, 4);
    differ += a != b;
  }
  printf("%llu\n", (unsigned long long)differ);
  return 0;
}
