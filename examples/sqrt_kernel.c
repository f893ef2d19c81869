/* dck_sqrt's formula through the harness: its `sums --kind` checksum is
 * dck_sqrt's own.
 *   cc -O2 -I include examples/sqrt_kernel.c -lm -o sqrt_kernel
 *   velmora-locate sums --kind c-sqrt=./sqrt_kernel
 */
#include <math.h>

#include "velmora/kernel.h"

static float root(float x) { return sqrtf(x); }

VELMORA_KIND_F32(root, "dck_sqrt", "1", "sqrtf of the C library");
