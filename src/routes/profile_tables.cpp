// Which route each profile takes for each kind: the one table that answers
// "what does kind X do in profile Y". The rows follow the kinds' ordinals;
// a dash (kNone) is a kind the reference build has no formula for: the
// packed kinds on x86-64, the exponential everywhere.
#include <array>
#include <cstdint>

#include "profile/build_profile.h"
#include "routes/route_registry.h"
#include "routes/routes.h"
#if defined(VELMORA_TARGET_AARCH64)
#include "routes/a64_native_routes.h"
#include "routes/x86_emulated_routes.h"
#endif

namespace velmora {
namespace {

// Where each route's code comes from. An aarch64 build runs the A64 routes
// on the real instructions and the SSE, SSE2 and LOCK XADD routes as exact
// emulations in plain C++; it has no x87 unit, so those routes are listed
// with no formula (VELMORA_X86_ONLY gives nullptr) and the reason.
#if defined(VELMORA_TARGET_AARCH64)
namespace sse = routes::x86_emulated;
namespace a64 = routes::a64_native;
#define VELMORA_X86_ONLY(fn) nullptr
constexpr std::string_view kNoX87 = "x87: no aarch64 counterpart";
constexpr std::string_view kNoRsqrtps = "the estimate's bits depend on the x86 processor model";
#else
namespace sse = routes;
namespace a64 = routes;
#define VELMORA_X86_ONLY(fn) routes::fn
constexpr std::string_view kNoX87 = "";
constexpr std::string_view kNoRsqrtps = "";
#endif

enum R : int8_t {
  kNone = -1,
  kMulFldpiX87,
  kMulPiExtendedX87,
  kMulFldpiDouble,
  kMulPiDouble,
  kMulPiSingle,
  kOneDivX,
  kMul09999,
  kSqrtSse,
  kSqrtDouble,
  kSqrtX87,
  kOneDivSqrtSse,
  kOneDivSqrtDouble,
  kOneDivSqrtX87,
  kPackedOneDivSqrt,
  kPackedRsqrt,
  kSinX87Single,
  kSinX87Double,
  kSinSoftware,
  kQuickSineX87Frac,
  kQuickSineFracClearBits,
  kQuickSineFracCvttsd2si,
  kQuickSineFisttp,
  kQuickSineFistpTowardZero,
  kQuickSineCvttsd2si,
  kQuickSineCvttss2si,
  kRoundFistp,
  kRoundCvtsd2si,
  kRoundCvtss2si,
  kTruncFisttp,
  kTruncFistpTowardZero,
  kTruncCvttsd2si,
  kTruncCvttss2si,
  kFracFrndint,
  kFracClearBits,
  kFracCvttsd2si,
  kLockXadd,
  kA64MulPiDouble,
  kA64MulPiSingle,
  kA64OneDivX,
  kA64SinSoftware,
  kA64QuickSineFracFcvtzs,
  kA64Sqrt,
  kA64OneDivSqrt,
  kA64NeonOneDivSqrt,
  kA64NeonFrsqrte,
  kA64AtomicAdd,
  kA64FracFcvtzs,
  kA64Mul09999,
  kA64RoundFcvtns,
  kA64TruncFcvtzs,
  kA64QuickSineFcvtzs,
  // In no profile's column: set against one with velmora-locate diff.
  kSinSoftwareFusedA64,
  kRouteCount
};

constexpr std::string_view kFsinNote = "FSIN's bits depend on the processor model";
constexpr std::string_view kSse3Note = "needs SSE3, for FISTTP";
#if !defined(__i386__)
constexpr std::string_view kInt64Note = "";
#else
// Only the x86-64 builds take these routes; a 32-bit build runs them for the
// tools, and the 64-bit conversion forms do not exist in 32-bit mode.
constexpr std::string_view kInt64Note =
    "in this 32-bit build the 64-bit conversions take the 32-bit forms, the x87 from 2^31 on";
#endif

// In the order of R.
constexpr Route kRoutes[kRouteCount] = {
    {"x87-mul-fldpi", "x87: FLD, FLDPI, FMULP, FSTP", VELMORA_X86_ONLY(X87MulByFldpi), "", false, kNoX87},
    {"x87-mul-pi-extended", "x87: FLD, FLD of 3.141592653589793 as an 80-bit constant, FMULP, FSTP",
     VELMORA_X86_ONLY(X87MulByPiExtended), "", false, kNoX87},
    {"sse2-mul-fldpi-double", "x87: FLDPI, FSTP (double); SSE2: CVTSS2SD, MULSD, CVTSD2SS",
     VELMORA_X86_ONLY(Sse2MulByFldpiDouble), "", false, kNoX87},
    {"sse2-mul-pi-double", "SSE2: CVTSS2SD, MULSD by pi as a double, CVTSD2SS", sse::Sse2MulByPiDouble, ""},
    {"sse-mul-pi-single", "SSE: MULSS by pi as a single", sse::SseMulByPiSingle, ""},
    {"sse-one-div-x", "SSE: DIVSS of 1 by x", sse::SseOneDivX, ""},
    {"sse-mul-0.9999", "SSE: MULSS by 0.9999 as a single", sse::SseMulBy09999, ""},
    {"sse-sqrt", "SSE: SQRTSS", sse::SseSqrt, ""},
    {"sse2-sqrt-double", "SSE2: CVTSS2SD, SQRTSD, CVTSD2SS", sse::Sse2SqrtDouble, ""},
    {"x87-sqrt", "x87: FLD, FSQRT, FSTP", VELMORA_X86_ONLY(X87Sqrt), "", false, kNoX87},
    {"sse-one-div-sqrt", "SSE: SQRTSS, DIVSS", sse::SseOneDivSqrt, ""},
    {"sse2-one-div-sqrt-double", "SSE2: CVTSS2SD, SQRTSD, DIVSD, CVTSD2SS", sse::Sse2OneDivSqrtDouble, ""},
    {"x87-one-div-sqrt", "x87: FLD, FSQRT, FLD1, FDIVRP, FSTP", VELMORA_X86_ONLY(X87OneDivSqrt), "", false, kNoX87},
    {"sse-packed-one-div-sqrt", "SSE, four lanes: MOVAPS, SQRTPS, DIVPS, MOVAPS", sse::SsePackedOneDivSqrt, ""},
    {"sse-packed-rsqrt", "SSE, four lanes: MOVAPS, RSQRTPS, MOVAPS", VELMORA_X86_ONLY(SsePackedRsqrt),
     "the estimate's bits depend on the processor model", true, kNoRsqrtps},
    {"x87-sin-single", "x87: FLD (single), FSIN, FSTP", VELMORA_X86_ONLY(X87SinOfSingle), kFsinNote, true, kNoX87},
    {"x87-sin-double", "SSE2: CVTSS2SD; x87: FLD (double), FSIN, FSTP", VELMORA_X86_ONLY(X87SinOfDouble), kFsinNote, true, kNoX87},
    {"software-sin-double", "SSE2: CVTSS2SD; the program's own sine in double arithmetic; CVTSD2SS",
     sse::SoftwareSine, ""},
    {"quick-sin-x87-frac",
     "SSE: MULSS by 1/pi; x87: FLD, FLDCW toward zero, FRNDINT, FSUBRP, FLDCW, FSTP; SSE: SUBSS, MULSS, MULSS, "
     "SUBSS, DIVSS",
     VELMORA_X86_ONLY(QuickSineX87Frac), "", false, kNoX87},
    {"quick-sin-frac-clear-bits",
     "SSE: MULSS by 1/pi; SSE2: CVTSS2SD, fraction bits cleared, SUBSD, CVTSD2SS; SSE: SUBSS, MULSS, MULSS, SUBSS, "
     "DIVSS",
     sse::QuickSineFracClearBits, ""},
    {"quick-sin-frac-cvttsd2si",
     "SSE: MULSS by 1/pi; SSE2: CVTSS2SD, CVTTSD2SI, CVTSI2SD, SUBSD, CVTSD2SS; SSE: SUBSS, MULSS, MULSS, SUBSS, "
     "DIVSS",
     sse::QuickSineFracCvttsd2si, kInt64Note},
    {"quick-sin-fisttp", "SSE: MULSS by 1/pi; x87: FLD, FISTTP, FILD, FSTP; SSE: SUBSS, SUBSS, MULSS, MULSS, SUBSS, DIVSS",
     VELMORA_X86_ONLY(QuickSineFisttp), kSse3Note, false, kNoX87},
    {"quick-sin-fistp-toward-zero",
     "SSE: MULSS by 1/pi; x87: FLDCW toward zero, FLD, FISTP, FLDCW, FILD, FSTP; SSE: SUBSS, SUBSS, MULSS, MULSS, "
     "SUBSS, DIVSS",
     VELMORA_X86_ONLY(QuickSineFistpTowardZero), "", false, kNoX87},
    {"quick-sin-cvttsd2si",
     "SSE: MULSS by 1/pi; SSE2: CVTSS2SD, CVTTSD2SI; SSE: CVTSI2SS, SUBSS, SUBSS, MULSS, MULSS, SUBSS, DIVSS",
     sse::QuickSineCvttsd2si, kInt64Note},
    {"quick-sin-cvttss2si", "SSE: MULSS by 1/pi, CVTTSS2SI, CVTSI2SS, SUBSS, SUBSS, MULSS, MULSS, SUBSS, DIVSS",
     sse::QuickSineCvttss2si, kInt64Note},
    {"x87-round-fistp", "x87: FLD, FISTP (64-bit integer), FWAIT", VELMORA_X86_ONLY(X87RoundFistp), "", false, kNoX87},
    {"sse2-round-cvtsd2si", "SSE2: CVTSS2SD, CVTSD2SI (64-bit integer)", sse::Sse2RoundCvtsd2si, kInt64Note},
    {"sse-round-cvtss2si", "SSE: CVTSS2SI (64-bit integer)", sse::SseRoundCvtss2si, kInt64Note},
    {"x87-trunc-fisttp", "x87: FLD, FISTTP (64-bit integer)", VELMORA_X86_ONLY(X87TruncFisttp), kSse3Note, false, kNoX87},
    {"x87-trunc-fistp-toward-zero", "x87: FNSTCW, FLDCW toward zero, FLD, FISTP (64-bit integer), FLDCW, FWAIT",
     VELMORA_X86_ONLY(X87TruncFistpTowardZero), "", false, kNoX87},
    {"sse2-trunc-cvttsd2si", "SSE2: CVTSS2SD, CVTTSD2SI (64-bit integer)", sse::Sse2TruncCvttsd2si, kInt64Note},
    {"sse-trunc-cvttss2si", "SSE: CVTTSS2SI (64-bit integer)", sse::SseTruncCvttss2si, kInt64Note},
    {"x87-frac-frndint", "x87: FLD, FLDCW toward zero, FRNDINT, FSUBRP, FLDCW, FSTP", VELMORA_X86_ONLY(X87FracFrndint), "", false, kNoX87},
    {"sse2-frac-clear-bits", "SSE2: CVTSS2SD, fraction bits cleared, SUBSD, CVTSD2SS", sse::Sse2FracClearBits,
     ""},
    {"sse2-frac-cvttsd2si", "SSE2: CVTSS2SD, CVTTSD2SI, CVTSI2SD, SUBSD, CVTSD2SS (below 2^52; x - x above)",
     sse::Sse2FracCvttsd2si, kInt64Note},
    {"lock-xadd", "LOCK XADD of 1 on the word, one call per slot", sse::LockXaddIncrement, ""},
    {"a64-mul-pi-double", "A64: FCVT (single to double), FMUL (double) by pi as a double, FCVT (double to single)",
     a64::A64MulByPiDouble, ""},
    {"a64-mul-pi-single", "A64: FMUL (single) by pi as a single", a64::A64MulByPiSingle, ""},
    {"a64-one-div-x", "A64: FDIV (single) of 1 by x", a64::A64OneDivX, ""},
    {"a64-software-sin-double",
     "A64: FCVT (single to double); the program's own sine in double arithmetic, unfused; FCVT (double to single)",
     a64::A64SoftwareSine, ""},
    {"a64-quick-sin-frac-fcvtzs",
     "A64: FMUL (single) by 1/pi; FCVT, FCVTZS (64-bit), SCVTF, FSUB (double), FCVT; FSUB, FMUL, FMUL, FSUB, FDIV "
     "(single)",
     a64::A64QuickSineFracFcvtzs, ""},
    {"a64-sqrt", "A64: FSQRT (single)", a64::A64Sqrt, ""},
    {"a64-one-div-sqrt", "A64: FSQRT, FDIV (single)", a64::A64OneDivSqrt, ""},
    {"a64-neon-one-div-sqrt", "NEON, four lanes: FSQRT, FDIV of ones", a64::A64NeonOneDivSqrt, ""},
    {"a64-neon-frsqrte", "NEON, four lanes: FRSQRTE", a64::A64NeonFrsqrte,
     "the architecture fixes the estimate's bits"},
    {"a64-atomic-add", "A64: LDADD of 1 on the word, one call per slot", a64::A64AtomicAdd, ""},
    {"a64-frac-fcvtzs", "A64: FCVT, FCVTZS (64-bit), SCVTF, FSUB, FCVT (below 2^52; x - x above)",
     a64::A64FracFcvtzs, ""},
    {"a64-mul-0.9999", "A64: FMUL (single) by 0.9999 as a single", a64::A64MulBy09999, ""},
    {"a64-round-fcvtns", "A64: FCVTNS (64-bit integer)", a64::A64RoundFcvtns, ""},
    {"a64-trunc-fcvtzs", "A64: FCVTZS (64-bit integer)", a64::A64TruncFcvtzs, ""},
    {"a64-quick-sin-fcvtzs",
     "A64: FMUL (single) by 1/pi, FCVTZS (64-bit), SCVTF, FSUB, FSUB, FMUL, FMUL, FSUB, FDIV",
     a64::A64QuickSineFcvtzs, ""},
    {"a64-software-sin-double-fused",
     "A64: FCVT (single to double); the program's own sine in double arithmetic with FMADD/FMSUB wherever GCC "
     "contracts; FCVT (double to single)",
     routes::A64SoftwareSineFused, "no profile takes it: what a default-flags aarch64 GCC build computes"},
};

// Rows by kind ordinal, columns by profile: 3.2.2 x86-64, 2.6.4 x86-64,
// 3.2.2 i386, 2.6.4 i386, 3.2.2 aarch64.
using Row = std::array<R, kProfileCount>;
constexpr Row kTable[kKindCount] = {
    /* 0  dck_MultiplyByPi        */ {kMulPiDouble, kMulFldpiDouble, kMulFldpiX87, kMulFldpiX87, kA64MulPiDouble},
    /* 1  dck_mulPiConst          */ {kMulPiDouble, kMulPiDouble, kMulPiExtendedX87, kMulPiExtendedX87, kA64MulPiDouble},
    /* 2  dck_mulPiConstWTypecast */ {kMulPiSingle, kMulPiSingle, kMulPiSingle, kMulPiSingle, kA64MulPiSingle},
    /* 3  dck_one_div_x           */ {kOneDivX, kOneDivX, kOneDivX, kOneDivX, kA64OneDivX},
    /* 4  dck_sin                 */ {kSinSoftware, kSinX87Double, kSinX87Single, kSinX87Single, kA64SinSoftware},
    /* 5  dck_bd_sin              */ {kQuickSineFracCvttsd2si, kQuickSineFracClearBits, kQuickSineX87Frac, kQuickSineX87Frac, kA64QuickSineFracFcvtzs},
    /* 6  dck_sqrt                */ {kSqrtSse, kSqrtDouble, kSqrtSse, kSqrtX87, kA64Sqrt},
    /* 7  dck_one_div_sqrt        */ {kOneDivSqrtSse, kOneDivSqrtDouble, kOneDivSqrtSse, kOneDivSqrtX87, kA64OneDivSqrt},
    /* 8  dck_sse_one_div_sqrt    */ {kNone, kNone, kPackedOneDivSqrt, kPackedOneDivSqrt, kA64NeonOneDivSqrt},
    /* 9  dck_sse_rsqrtps         */ {kNone, kNone, kPackedRsqrt, kPackedRsqrt, kA64NeonFrsqrte},
    /* 10 dck_exp                 */ {kNone, kNone, kNone, kNone, kNone},
    /* 11 dck_interlocked         */ {kLockXadd, kLockXadd, kLockXadd, kLockXadd, kA64AtomicAdd},
    /* 12 dck_frac                */ {kFracCvttsd2si, kFracClearBits, kFracFrndint, kFracFrndint, kA64FracFcvtzs},
    /* 13 dck_mul                 */ {kMul09999, kMul09999, kMul09999, kMul09999, kA64Mul09999},
    /* 14 dck_mulWTypecast        */ {kMul09999, kMul09999, kMul09999, kMul09999, kA64Mul09999},
    /* 15 dck_round               */ {kRoundCvtss2si, kRoundCvtsd2si, kRoundFistp, kRoundFistp, kA64RoundFcvtns},
    /* 16 dck_trunc               */ {kTruncCvttss2si, kTruncCvttsd2si, kTruncFisttp, kTruncFistpTowardZero, kA64TruncFcvtzs},
    /* 17 dck_tricky_sin          */ {kQuickSineCvttss2si, kQuickSineCvttsd2si, kQuickSineFisttp, kQuickSineFistpTowardZero, kA64QuickSineFcvtzs},
};

// The routes in no profile's column, and the kind whose formula each
// computes: nothing else says which walk they are made for.
constexpr struct {
  R route;
  TDeterministicCheckKind kind;
} kUntakenRoutes[] = {
    {kSinSoftwareFusedA64, dck_sin},
};

constexpr R RouteIndex(TDeterministicCheckKind kind, Profile profile) {
  return kTable[static_cast<int>(kind)][static_cast<int>(profile)];
}

}  // namespace

std::span<const Route> AllRoutes() { return kRoutes; }

const Route* RouteFor(TDeterministicCheckKind kind, Profile profile) {
  if (static_cast<int>(kind) >= kKindCount) return nullptr;
  const R index = RouteIndex(kind, profile);
  return index == kNone ? nullptr : &kRoutes[index];
}

std::string UnavailableText(const Route& route) {
  return "route " + std::string(route.name) + " cannot run in this build: " + std::string(route.unavailable);
}

const Route* RouteNamed(std::string_view name) {
  for (const Route& route : kRoutes)
    if (route.name == name) return &route;
  return nullptr;
}

bool TakenForKind(const Route& route, TDeterministicCheckKind kind) {
  for (Profile p : kAllProfiles)
    if (RouteFor(kind, p) == &route) return true;
  return false;
}

bool TakenByAnyProfile(const Route& route) {
  for (int k = 0; k < kKindCount; ++k)
    if (TakenForKind(route, static_cast<TDeterministicCheckKind>(k))) return true;
  return false;
}

bool MadeForKind(const Route& route, TDeterministicCheckKind kind) {
  if (TakenForKind(route, kind)) return true;
  for (const auto& untaken : kUntakenRoutes)
    if (&kRoutes[untaken.route] == &route && untaken.kind == kind) return true;
  return false;
}

// velmora's own column, fixed when it is compiled.
FormulaFn Formula(TDeterministicCheckKind kind) {
  if (static_cast<int>(kind) >= kKindCount) return nullptr;
  const R index = RouteIndex(kind, BuildProfile());
  return index == kNone ? nullptr : kRoutes[index].formula;
}

#undef VELMORA_X86_ONLY

}  // namespace velmora
