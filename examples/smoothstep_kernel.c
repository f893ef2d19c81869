/* smoothstep(0, 1, x) in float arithmetic through the harness, over the
 * 1048576 inputs of [0.5, 0.5625):
 *   cc -O2 -I include examples/smoothstep_kernel.c -o smoothstep_kernel
 *   velmora-locate sums --kind c-smooth=./smoothstep_kernel
 * The same source built with MinGW-w64 (x86_64-w64-mingw32-gcc, same flags)
 * and walked by the Windows velmora-locate, under Wine too:
 *   velmora-locate.exe sums --kind c-smooth=smoothstep_kernel.exe
 * smoothstep_numpy.py computes the same function in numpy's float32.
 */
#include "velmora/kernel.h"

static float smoothstep(float x) {
  const float t = x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
  return t * t * (3.0f - 2.0f * t);
}

VELMORA_KIND_F32(smoothstep, "0x3F000000..0x3F0FFFFF", "1", "smoothstep(0, 1, x) in float");
