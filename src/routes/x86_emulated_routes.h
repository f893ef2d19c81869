// The SSE, SSE2 and LOCK XADD routes of routes.h in portable C++, for a build
// that has no x86 unit (aarch64): the same names and signatures, the same
// steps in the same order, each step one IEEE operation rounded to nearest,
// with x86's rules written out where the target's differ (the NaN an
// operation makes, which NaN operand wins, the integer indefinite of a
// conversion that cannot be done). Every x86 unit test holds each one equal
// to the real route; the x87 routes and RSQRTPS have no counterpart here.
#pragma once

#include <cstdint>

namespace velmora::routes::x86_emulated {

void SseMulByPiSingle(uint32_t* slots, uint32_t h, const float* ones);
void SseMulBy09999(uint32_t* slots, uint32_t h, const float* ones);
void SseOneDivX(uint32_t* slots, uint32_t h, const float* ones);
void Sse2MulByPiDouble(uint32_t* slots, uint32_t h, const float* ones);
void SseSqrt(uint32_t* slots, uint32_t h, const float* ones);
void Sse2SqrtDouble(uint32_t* slots, uint32_t h, const float* ones);
void SseOneDivSqrt(uint32_t* slots, uint32_t h, const float* ones);
void Sse2OneDivSqrtDouble(uint32_t* slots, uint32_t h, const float* ones);
void SseRoundCvtss2si(uint32_t* slots, uint32_t h, const float* ones);
void Sse2RoundCvtsd2si(uint32_t* slots, uint32_t h, const float* ones);
void SseTruncCvttss2si(uint32_t* slots, uint32_t h, const float* ones);
void Sse2TruncCvttsd2si(uint32_t* slots, uint32_t h, const float* ones);
void Sse2FracClearBits(uint32_t* slots, uint32_t h, const float* ones);
void Sse2FracCvttsd2si(uint32_t* slots, uint32_t h, const float* ones);
void QuickSineFracClearBits(uint32_t* slots, uint32_t h, const float* ones);
void QuickSineFracCvttsd2si(uint32_t* slots, uint32_t h, const float* ones);
void QuickSineCvttss2si(uint32_t* slots, uint32_t h, const float* ones);
void QuickSineCvttsd2si(uint32_t* slots, uint32_t h, const float* ones);
void SsePackedOneDivSqrt(uint32_t* slots, uint32_t h, const float* ones);
void SoftwareSine(uint32_t* slots, uint32_t h, const float* ones);
void LockXaddIncrement(uint32_t* slots, uint32_t h, const float* ones);

}  // namespace velmora::routes::x86_emulated
