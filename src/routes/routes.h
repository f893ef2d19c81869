// Every formula route of the five reference builds, one function each, all
// with the formula signature. A route is named for its instructions, not for
// a kind or a profile: kinds and profiles that run the same instructions share
// one function, and the profile tables (profile_tables.cpp) say which route a
// kind takes in which profile.
//
// Every x86 build holds every route: the x87 routes run in 64-bit mode too
// and the SSE2 routes in the i386 builds, so that the tools can set any two
// of them side by side in one binary. The x86 builds hold the 3.2.2-aarch64
// routes as exact emulations, under the names the aarch64 build gives its
// real instructions (a64_native_routes.h). An aarch64 build has only the
// portable routes of this header (the fused sine); it runs the SSE routes as
// exact emulations (x86_emulated_routes.h) and cannot run the x87 ones.
#pragma once

#include <cstdint>

namespace velmora::routes {

#if !defined(VELMORA_TARGET_AARCH64)
// --- x87 (x87_routes.cpp) -------------------------------------------------
void X87MulByFldpi(uint32_t* slots, uint32_t h, const float* ones);
void X87MulByPiExtended(uint32_t* slots, uint32_t h, const float* ones);
void Sse2MulByFldpiDouble(uint32_t* slots, uint32_t h, const float* ones);
void X87Sqrt(uint32_t* slots, uint32_t h, const float* ones);
void X87OneDivSqrt(uint32_t* slots, uint32_t h, const float* ones);
void X87SinOfSingle(uint32_t* slots, uint32_t h, const float* ones);
void X87SinOfDouble(uint32_t* slots, uint32_t h, const float* ones);
void X87RoundFistp(uint32_t* slots, uint32_t h, const float* ones);
void X87TruncFisttp(uint32_t* slots, uint32_t h, const float* ones);
void X87TruncFistpTowardZero(uint32_t* slots, uint32_t h, const float* ones);
void X87FracFrndint(uint32_t* slots, uint32_t h, const float* ones);
void QuickSineX87Frac(uint32_t* slots, uint32_t h, const float* ones);
void QuickSineFisttp(uint32_t* slots, uint32_t h, const float* ones);
void QuickSineFistpTowardZero(uint32_t* slots, uint32_t h, const float* ones);

// --- SSE and SSE2, scalar (sse_routes.cpp) ---------------------------------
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

// --- SSE, packed four-lane (sse_packed_routes.cpp) ------------------------
void SsePackedOneDivSqrt(uint32_t* slots, uint32_t h, const float* ones);
void SsePackedRsqrt(uint32_t* slots, uint32_t h, const float* ones);

// --- plain C++ double (software_routes.cpp) -------------------------------
void SoftwareSine(uint32_t* slots, uint32_t h, const float* ones);
#endif

// --- fused: an aarch64 build with GCC's default contraction, in no profile
// (a64_fused_routes.cpp) ----------------------------------------------------
void A64SoftwareSineFused(uint32_t* slots, uint32_t h, const float* ones);

#if !defined(VELMORA_TARGET_AARCH64)
// --- integer (integer_routes.cpp) -----------------------------------------
void LockXaddIncrement(uint32_t* slots, uint32_t h, const float* ones);

// --- A64 and NEON, emulated (a64_emulated_routes.cpp) ----------------------
void A64MulByPiDouble(uint32_t* slots, uint32_t h, const float* ones);
void A64MulByPiSingle(uint32_t* slots, uint32_t h, const float* ones);
void A64OneDivX(uint32_t* slots, uint32_t h, const float* ones);
void A64SoftwareSine(uint32_t* slots, uint32_t h, const float* ones);
void A64QuickSineFracFcvtzs(uint32_t* slots, uint32_t h, const float* ones);
void A64Sqrt(uint32_t* slots, uint32_t h, const float* ones);
void A64OneDivSqrt(uint32_t* slots, uint32_t h, const float* ones);
void A64NeonOneDivSqrt(uint32_t* slots, uint32_t h, const float* ones);
void A64NeonFrsqrte(uint32_t* slots, uint32_t h, const float* ones);
void A64AtomicAdd(uint32_t* slots, uint32_t h, const float* ones);
void A64FracFcvtzs(uint32_t* slots, uint32_t h, const float* ones);
void A64MulBy09999(uint32_t* slots, uint32_t h, const float* ones);
void A64RoundFcvtns(uint32_t* slots, uint32_t h, const float* ones);
void A64TruncFcvtzs(uint32_t* slots, uint32_t h, const float* ones);
void A64QuickSineFcvtzs(uint32_t* slots, uint32_t h, const float* ones);
#endif

}  // namespace velmora::routes
