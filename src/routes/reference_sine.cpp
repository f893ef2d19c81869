// Double-precision sine with the coefficient sets and evaluation order of the
// reference build's run-time library. Every line below is one rounding in the
// same place as there; reordering a sum or folding a constant changes the
// last bit of some results, and with it the single that `dck_sin` stores
// wherever a double lies next to a single rounding boundary.
#include "routes/reference_sine.h"

#include <cmath>

namespace velmora {
namespace {

constexpr double kPiOver4 = 7.85398163397448309616E-1;

// Pi/4 in three parts for the reduction: the first two have few enough bits
// that y * part is exact for the quadrant numbers below 2^30.
constexpr double kDp1 = 7.85398125648498535156E-1;
constexpr double kDp2 = 3.77489470793079817668E-8;
constexpr double kDp3 = 2.69515142907905952645E-15;

constexpr double kSine[6] = {
    1.58962301576546568060E-10, -2.50507477628578072866E-8, 2.75573136213857245213E-6,
    -1.98412698295895385996E-4, 8.33333333332211858878E-3,  -1.66666666666666307295E-1,
};
constexpr double kCosine[6] = {
    -1.13585365213876817300E-11, 2.08757008419747316778E-9, -2.75573141792967388112E-7,
    2.48015872888517045348E-5,   -1.38888888888730564116E-3, 4.16666666666665929218E-2,
};

// Below this the three-part reduction has cancelled too many bits to trust.
constexpr double kTinyReduced = 0x1p-22;
// From here on the quadrant number no longer fits the exact products.
constexpr double kLargestArgument = 0x1p30;

// Horner from the highest coefficient, one multiplication and one addition
// per step.
double Horner(double x, const double (&c)[6]) {
  double r = c[0];
  r = r * x + c[1];
  r = r * x + c[2];
  r = r * x + c[3];
  r = r * x + c[4];
  r = r * x + c[5];
  return r;
}

// x - y * Pi/4 to well below one ulp of the result, for a quadrant number y
// (an integer below 2^31) whose multiple of Pi/4 lies within 2^-22 of x.
//
// Pi/4 is split into five parts of 22 significant bits and a sixth, full
// double (about 163 bits in all), so every y * part is exact. The first
// difference is exact because x and y * part lie within a factor of two of
// each other; each further part is subtracted with an error-free two-sum and
// the lost low parts are collected in `low`, which is added back once. The
// error left is that of the Pi/4 split times y (below 2^-130) plus the final
// rounding, far under the ulp of any reduced value a single input gives
// (those are 2^-25 or more).
double ExactReduction(double x, double y) {
  static constexpr double kPart[5] = {0x1.921fb8p-1, -0x1.5dde98p-24, 0x1.846988p-49, 0x1.8cc518p-73,
                                      -0x1.fc8f9p-98};
  constexpr double kTail = 0x1.a252049c1114dp-121;

  double high = x - y * kPart[0];
  double low = 0.0;
  for (int i = 1; i < 5; ++i) {
    const double minus = -(y * kPart[i]);
    const double sum = high + minus;
    // Knuth's two-sum: the exact rounding error of high + minus.
    const double high_part = sum - minus;
    const double minus_part = sum - high_part;
    low += (high - high_part) + (minus - minus_part);
    high = sum;
  }
  low -= y * kTail;
  return high + low;
}

}  // namespace

double ReferenceSine(double x) {
  if (x == 0.0) return x;
  if (!(std::fabs(x) < kLargestArgument)) {
    // Infinities and NaN have no sine. Huge finite arguments would need a
    // multi-word reduction that nothing in the program ever calls for, so
    // they give NaN too rather than a value that only looks like a sine.
    return x - x + NAN;
  }

  bool negate = false;
  if (x < 0.0) {
    x = -x;
    negate = true;
  }

  double y = std::floor(x / kPiOver4);
  // y modulo 16 without an integer wider than y itself.
  const double y_mod_16 = y - std::floor(y * 0.0625) * 16.0;
  int j = static_cast<int>(y_mod_16);
  if (j & 1) {
    j += 1;
    y += 1.0;
  }
  j &= 7;
  if (j > 3) {
    negate = !negate;
    j -= 4;
  }

  double z = ((x - y * kDp1) - y * kDp2) - y * kDp3;
  if (y != 0.0 && std::fabs(z) <= kTinyReduced) z = ExactReduction(x, y);
  const double zz = z * z;

  double r;
  if (j == 1 || j == 2) {
    r = 1.0 - zz * 0.5 + zz * zz * Horner(zz, kCosine);
  } else {
    r = z + z * (zz * Horner(zz, kSine));
  }
  return negate ? -r : r;
}

}  // namespace velmora
