/* An f64 kind: the square of a float as a double. A float's 24-bit
 * significand squared fits in a double's 53 bits, so the product is exact
 * and every build on every target must give the same bits; the 8 bytes of
 * each result are digested as they come.
 *   cc -std=c99 -O2 -I include examples/exact_square_kernel.c -o exact_square
 *   velmora-locate sums --kind square=./exact_square
 */
#include "velmora/kernel.h"

static double exact_square(float x) { return (double)x * (double)x; }

VELMORA_KIND_F64(exact_square, "0x3F000000..0x3F80FFFA", "1", "x*x in double, exact");
