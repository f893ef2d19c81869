/* One step of a damped velocity, v' = v*k + g*dt, as a game's physics step
 * writes it: through include/velmora/kernel.h, walked over the velocities
 * 0.5 to 1.25 (two binades, the second cut short: 10.5 million inputs).
 *
 * GCC contracts the multiply and the add into one fused multiply-add where
 * the target has one and contraction is on, which for GNU C (the default,
 * -std=gnu*) it is: an aarch64 build at -O2 computes fmaf(v, k, c), rounding
 * once, an x86-64 build without -mfma rounds the product and the sum. ISO C
 * (-std=c99) and -ffp-contract=off turn contraction off, and then the two
 * builds agree. docs/program-kinds.md walks the two builds against each
 * other. */
#include "velmora/kernel.h"

static float damped_step(float v) { return v * 0.995f + 0.0163f; }

VELMORA_KIND_F32(damped_step, "0x3F000000..0x3F9FFFFF", "1", "damped step v*0.995+0.0163");
