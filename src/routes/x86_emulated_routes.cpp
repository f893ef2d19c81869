// The x86 routes without x86 (x86_emulated_routes.h). Each operation goes
// through one helper below that says what SSE gives, bit for bit, where a
// plain C++ operation on another target may give other bits:
//  - a NaN operand comes back quieted, sign and payload kept; of two, the
//    first source operand's (A64 prefers a signalling second one);
//  - a NaN the operation makes from numbers (sqrt of a negative, inf - inf,
//    0 * inf, inf / inf) is x86's default NaN, negative (A64's is positive);
//  - a conversion to a 64-bit integer gives the integer indefinite
//    0x8000000000000000 for NaN and for anything out of range (A64
//    saturates, and gives 0 for NaN); CVTSS2SI/CVTSD2SI round to nearest,
//    ties to even (the control register's mode while checks run).
// Everything else is IEEE arithmetic rounded to nearest, which both targets
// do alike with contraction off, denormals kept and no flush to zero. The
// NaN cases are decided on bit patterns before any arithmetic, so no
// compiler's choice of operand order can show through.
#include "routes/x86_emulated_routes.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>

#include "routes/group_of_eight.h"
#include "routes/reference_sine.h"

namespace velmora::routes::x86_emulated {
namespace {

constexpr uint32_t kDefaultNan = 0xFFC00000;                 // x86's, single
constexpr uint64_t kDefaultNanDouble = 0xFFF8000000000000;   // x86's, double
constexpr int64_t kIntegerIndefinite = INT64_MIN;            // 0x8000000000000000

[[gnu::always_inline]] inline bool IsNan(float x) { return (std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu) > 0x7F800000u; }
[[gnu::always_inline]] inline bool IsNan(double x) {
  return (std::bit_cast<uint64_t>(x) & 0x7FFFFFFFFFFFFFFFull) > 0x7FF0000000000000ull;
}
[[gnu::always_inline]] inline float Quieted(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) | 0x00400000u); }
[[gnu::always_inline]] inline double Quieted(double x) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(x) | 0x0008000000000000ull);
}
[[gnu::always_inline]] inline float MadeNan(float) { return std::bit_cast<float>(kDefaultNan); }
[[gnu::always_inline]] inline double MadeNan(double) { return std::bit_cast<double>(kDefaultNanDouble); }

// One two-operand SSE operation: `a` is the first source (the destination
// register of the legacy encoding).
template <class T, class Op>
[[gnu::always_inline]] inline T Binary(T a, T b, Op op) {
  if (IsNan(a)) return Quieted(a);
  if (IsNan(b)) return Quieted(b);
  const T r = op(a, b);
  return IsNan(r) ? MadeNan(r) : r;
}
template <class T>
[[gnu::always_inline]] inline T Mul(T a, T b) {
  return Binary(a, b, [](T x, T y) { return x * y; });
}
template <class T>
[[gnu::always_inline]] inline T Div(T a, T b) {
  return Binary(a, b, [](T x, T y) { return x / y; });
}
template <class T>
[[gnu::always_inline]] inline T Sub(T a, T b) {
  return Binary(a, b, [](T x, T y) { return x - y; });
}
// SQRTSS/SQRTSD: -0 stays -0, anything else below zero is invalid.
template <class T>
[[gnu::always_inline]] inline T Sqrt(T x) {
  if (IsNan(x)) return Quieted(x);
  if (x < T(0)) return MadeNan(x);
  return std::sqrt(x);
}

// CVTSS2SD: exact; a NaN keeps sign and payload, quieted.
[[gnu::always_inline]] inline double Widen(float x) {
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  if (IsNan(x))
    return std::bit_cast<double>((uint64_t{bits & 0x80000000u} << 32) | 0x7FF8000000000000ull |
                                 (uint64_t{bits & 0x003FFFFFu} << 29));
  return static_cast<double>(x);
}
// CVTSD2SS: rounded to nearest; a NaN keeps sign and the payload's top bits.
[[gnu::always_inline]] inline float Narrow(double x) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  if (IsNan(x))
    return std::bit_cast<float>(static_cast<uint32_t>(bits >> 32 & 0x80000000u) | 0x7FC00000u |
                                static_cast<uint32_t>(bits >> 29 & 0x003FFFFFu));
  return static_cast<float>(x);
}

// The 64-bit integer conversions. A single or a double is in range when
// -2^63 <= x < 2^63; the truncated part of such an x converts exactly.
template <class T>
[[gnu::always_inline]] inline bool InInt64Range(T x) {
  return x >= T(-0x1p63) && x < T(0x1p63);  // false for NaN
}
template <class T>
[[gnu::always_inline]] inline int64_t Truncate(T x) {  // CVTTSS2SI, CVTTSD2SI
  return InInt64Range(x) ? static_cast<int64_t>(x) : kIntegerIndefinite;
}
template <class T>
[[gnu::always_inline]] inline int64_t Round(T x) {  // CVTSS2SI, CVTSD2SI
  if (!InInt64Range(x)) return kIntegerIndefinite;
  const int64_t t = static_cast<int64_t>(x);
  const T rest = x - static_cast<T>(t);  // exact: |x| and |t| share the binade or t is 0
  const T half = T(0.5);
  if (rest > half || (rest == half && (t & 1) != 0)) return t + 1;
  if (rest < -half || (rest == -half && (t & 1) != 0)) return t - 1;
  return t;
}
// CVTSI2SS, CVTSI2SD: rounded to nearest.
[[gnu::always_inline]] inline float SingleFromInt(int64_t v) { return static_cast<float>(v); }
[[gnu::always_inline]] inline double DoubleFromInt(int64_t v) { return static_cast<double>(v); }

[[gnu::always_inline]] inline float LoadSingle(const uint32_t* slot) { return std::bit_cast<float>(*slot); }
[[gnu::always_inline]] inline void StoreSingle(uint32_t* slot, float value) { *slot = std::bit_cast<uint32_t>(value); }

// --- the steps of sse_routes.cpp, sse_frac_steps.h and quick_sine.h --------

constexpr float kPiSingle = std::bit_cast<float>(0x40490FDBu);
constexpr double kPiDouble = std::bit_cast<double>(0x400921FB54442D18ull);

[[gnu::always_inline]] inline float FracClearBits(float x) {
  const double d = Widen(x);
  const uint64_t bits = std::bit_cast<uint64_t>(d);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  uint64_t kept;
  if (exponent < 0) {
    kept = bits & 0x8000000000000000ull;
  } else if (exponent >= 52) {
    kept = bits;
  } else {
    kept = bits & ~(0x000FFFFFFFFFFFFFull >> exponent);
  }
  return Narrow(Sub(d, std::bit_cast<double>(kept)));
}

// COMISD's "below" is false for NaN: a NaN takes the x - x branch.
[[gnu::always_inline]] inline float FracCvttsd2si(float x) {
  const double d = Widen(x);
  if (std::fabs(d) < 0x1p52) return Narrow(Sub(d, DoubleFromInt(Truncate(d))));
  return Narrow(Sub(d, d));
}

struct QuickSineConstants {
  float reciprocal_pi = std::bit_cast<float>(0x3EA2F983u);  // 1/Pi rounded to single
  float one = 1.0f;
  float numerator = std::bit_cast<float>(0x47FD2000u);    // 129600
  float denominator = std::bit_cast<float>(0x471E3400u);  // 40500
};

[[gnu::always_inline]] inline float QuickSineOfFraction(const QuickSineConstants& c, float f) {
  const float g = Mul(Sub(c.one, f), f);
  return Div(Mul(c.numerator, g), Sub(c.denominator, g));
}

template <float (*Frac)(float)>
[[gnu::always_inline]] inline void QuickSineFracSlot(uint32_t* slot, const QuickSineConstants& c) {
  const float m = Mul(LoadSingle(slot), c.reciprocal_pi);
  StoreSingle(slot, QuickSineOfFraction(c, Frac(m)));
}

[[gnu::always_inline]] inline float TruncatedCvttss2si(float m) { return SingleFromInt(Truncate(m)); }
[[gnu::always_inline]] inline float TruncatedCvttsd2si(float m) { return SingleFromInt(Truncate(Widen(m))); }

template <float (*Truncated)(float)>
[[gnu::always_inline]] inline void QuickSineTruncatedSlot(uint32_t* slot, const QuickSineConstants& c) {
  const float m = Mul(LoadSingle(slot), c.reciprocal_pi);
  StoreSingle(slot, QuickSineOfFraction(c, Sub(m, Truncated(m))));
}

[[gnu::always_inline]] inline void MulSingleSlot(uint32_t* slot, float factor) {
  StoreSingle(slot, Mul(LoadSingle(slot), factor));
}
[[gnu::always_inline]] inline void OneDivSlot(uint32_t* slot) { StoreSingle(slot, Div(1.0f, LoadSingle(slot))); }
[[gnu::always_inline]] inline void MulByPiDoubleSlot(uint32_t* slot) {
  StoreSingle(slot, Narrow(Mul(Widen(LoadSingle(slot)), kPiDouble)));
}
[[gnu::always_inline]] inline void SqrtSlot(uint32_t* slot) { StoreSingle(slot, Sqrt(LoadSingle(slot))); }
[[gnu::always_inline]] inline void SqrtDoubleSlot(uint32_t* slot) {
  StoreSingle(slot, Narrow(Sqrt(Widen(LoadSingle(slot)))));
}
[[gnu::always_inline]] inline void OneDivSqrtSlot(uint32_t* slot, float one) {
  StoreSingle(slot, Div(one, Sqrt(LoadSingle(slot))));
}
[[gnu::always_inline]] inline void OneDivSqrtDoubleSlot(uint32_t* slot) {
  StoreSingle(slot, Narrow(Div(1.0, Sqrt(Widen(LoadSingle(slot))))));
}
// The low 32 bits of the 64-bit integer go to the slot.
[[gnu::always_inline]] inline void RoundSingleSlot(uint32_t* slot) {
  *slot = static_cast<uint32_t>(Round(LoadSingle(slot)));
}
[[gnu::always_inline]] inline void RoundDoubleSlot(uint32_t* slot) {
  *slot = static_cast<uint32_t>(Round(Widen(LoadSingle(slot))));
}
[[gnu::always_inline]] inline void TruncSingleSlot(uint32_t* slot) {
  *slot = static_cast<uint32_t>(Truncate(LoadSingle(slot)));
}
[[gnu::always_inline]] inline void TruncDoubleSlot(uint32_t* slot) {
  *slot = static_cast<uint32_t>(Truncate(Widen(LoadSingle(slot))));
}
template <float (*Frac)(float)>
[[gnu::always_inline]] inline void FracSlot(uint32_t* slot) {
  StoreSingle(slot, Frac(LoadSingle(slot)));
}

// The x86 sine route gives up where ReferenceSine does (NaN, infinities,
// 2^30 and beyond) with `x - x + NAN`, and the x86 release builds fold that
// to the constant, a positive quiet NaN, whatever x was. On A64 the same
// line returns x's NaN, so the give-up is decided here, before the call.
constexpr uint32_t kSineGivesUp = 0x7FC00000;

[[gnu::always_inline]] inline void SoftwareSineSlot(uint32_t* slot) {
  const float x = LoadSingle(slot);
  if (!(std::fabs(x) < 0x1p30f)) {
    *slot = kSineGivesUp;
    return;
  }
  StoreSingle(slot, Narrow(ReferenceSine(Widen(x))));
}

// The call per slot stays out of line, as the x86 routine's: the calls are
// what `dck_interlocked` times. An atomic add of 1 leaves the same word
// whichever instruction does it.
[[gnu::noinline, gnu::noipa]] uint32_t AtomicIncrement(uint32_t* word) {
  return std::atomic_ref<uint32_t>(*word).fetch_add(1) + 1;
}

}  // namespace

void SseMulByPiSingle(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MulSingleSlot>(slots, h, kPiSingle);
}

void SseMulBy09999(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MulSingleSlot>(slots, h, 0.9999f);
}

void SseOneDivX(uint32_t* slots, uint32_t h, const float* /*ones*/) { ForEachGroupOfEight<OneDivSlot>(slots, h); }

void Sse2MulByPiDouble(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MulByPiDoubleSlot>(slots, h);
}

void SseSqrt(uint32_t* slots, uint32_t h, const float* /*ones*/) { ForEachGroupOfEight<SqrtSlot>(slots, h); }

void Sse2SqrtDouble(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<SqrtDoubleSlot>(slots, h);
}

void SseOneDivSqrt(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<OneDivSqrtSlot>(slots, h, 1.0f);
}

void Sse2OneDivSqrtDouble(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<OneDivSqrtDoubleSlot>(slots, h);
}

void SseRoundCvtss2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<RoundSingleSlot>(slots, h);
}

void Sse2RoundCvtsd2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<RoundDoubleSlot>(slots, h);
}

void SseTruncCvttss2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<TruncSingleSlot>(slots, h);
}

void Sse2TruncCvttsd2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<TruncDoubleSlot>(slots, h);
}

void Sse2FracClearBits(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<FracSlot<FracClearBits>>(slots, h);
}

void Sse2FracCvttsd2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<FracSlot<FracCvttsd2si>>(slots, h);
}

void QuickSineFracClearBits(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const QuickSineConstants c;
  ForEachGroupOfEight<QuickSineFracSlot<FracClearBits>, const QuickSineConstants&>(slots, h, c);
}

void QuickSineFracCvttsd2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const QuickSineConstants c;
  ForEachGroupOfEight<QuickSineFracSlot<FracCvttsd2si>, const QuickSineConstants&>(slots, h, c);
}

void QuickSineCvttss2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const QuickSineConstants c;
  ForEachGroupOfEight<QuickSineTruncatedSlot<TruncatedCvttss2si>, const QuickSineConstants&>(slots, h, c);
}

void QuickSineCvttsd2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const QuickSineConstants c;
  ForEachGroupOfEight<QuickSineTruncatedSlot<TruncatedCvttsd2si>, const QuickSineConstants&>(slots, h, c);
}

// SQRTPS then DIVPS of the ones block, lane by lane: each lane is the scalar
// route's value, so the slots can be taken one at a time.
void SsePackedOneDivSqrt(uint32_t* slots, uint32_t h, const float* ones) {
  for (uint32_t *s = slots, *end = slots + (h / 8) * 8; s != end; s += 8)
    for (int lane = 0; lane < 8; ++lane) StoreSingle(s + lane, Div(ones[lane % 4], Sqrt(LoadSingle(s + lane))));
}

void SoftwareSine(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<SoftwareSineSlot>(slots, h);
}

void LockXaddIncrement(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<AtomicIncrement>(slots, h);
}

}  // namespace velmora::routes::x86_emulated
