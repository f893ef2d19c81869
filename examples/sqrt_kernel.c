/* dck_sqrt's formula through the harness: its `sums --kind` checksum is
 * dck_sqrt's own.
 *   cc -O2 -I include examples/sqrt_kernel.c -lm -o sqrt_kernel
 *   velmora-locate sums --kind c-sqrt=./sqrt_kernel
 * Built with -DSQRT_RANGE='"0x3F800000..0x3FFFFFFF"' it walks [1, 2) only,
 * a few seconds' walk for the tests.
 */
#include <math.h>

#include "velmora/kernel.h"

static float root(float x) { return sqrtf(x); }

#ifndef SQRT_RANGE
#define SQRT_RANGE "dck_sqrt"
#endif

VELMORA_KIND_F32(root, SQRT_RANGE, "1", "sqrtf of the C library");
