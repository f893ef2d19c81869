/* x*1.1+0.3 through the harness, in two builds of one handshake: with
 * -DFUSED=1 it computes a fused multiply-add from 3 on, as a compiler that
 * contracts a*b+c may do on one target and not on another.
 *   cc -O2 -ffp-contract=off -I include examples/affine_kernel.c -lm -o affine
 *   cc -O2 -ffp-contract=off -DFUSED=1 -I include examples/affine_kernel.c -lm -o affine-fused
 */
#include <math.h>

#include "velmora/kernel.h"

#ifndef FUSED
#define FUSED 0
#endif

static float affine(float x) { return FUSED && x >= 3.0f ? fmaf(x, 1.1f, 0.3f) : x * 1.1f + 0.3f; }

VELMORA_KIND_F32(affine, "0x3F800000..0x407FFFFF", "1", "x*1.1+0.3");
