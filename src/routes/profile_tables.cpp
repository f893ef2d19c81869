// Which route each profile takes for each kind: the one table that answers
// "what does kind X do in profile Y", and the registry's rows, both from the
// route list (route_list.inc). A kNoFormula pick is a kind the reference build
// has no formula for: the packed kinds on x86-64, the exponential everywhere.
#include <array>
#include <cstdint>

#include "profile/build_profile.h"
#include "routes/profile_picks.h"
#include "routes/route_registry.h"
#include "routes/routes.h"
#if defined(VELMORA_TARGET_AARCH64)
#include "routes/a64_native_routes.h"
#include "routes/x86_emulated_routes.h"
#endif

namespace velmora {
namespace {

using namespace profile_picks;

// Where each route's function comes from, by its code in route_list.inc
// (VELMORA_FORMULA_<code>), and why this build cannot run it, or empty
// (kUnavailable<code>). An aarch64 build runs the A64 routes on the real
// instructions and the x86 routes as exact emulations in plain C++; it has no
// x87 unit and no x86 estimate, so those routes are listed with no formula
// and the reason.
#if defined(VELMORA_TARGET_AARCH64)
#define VELMORA_FORMULA_X87(fn) nullptr
#define VELMORA_FORMULA_X86_ESTIMATE(fn) nullptr
#define VELMORA_FORMULA_X86(fn) routes::x86_emulated::fn
#define VELMORA_FORMULA_A64(fn) routes::a64_native::fn
constexpr std::string_view kUnavailableX87 = "x87: no aarch64 counterpart";
constexpr std::string_view kUnavailableX86_ESTIMATE = "the estimate's bits depend on the x86 processor model";
#else
#define VELMORA_FORMULA_X87(fn) routes::fn
#define VELMORA_FORMULA_X86_ESTIMATE(fn) routes::fn
#define VELMORA_FORMULA_X86(fn) routes::fn
#define VELMORA_FORMULA_A64(fn) routes::fn
constexpr std::string_view kUnavailableX87 = "";
constexpr std::string_view kUnavailableX86_ESTIMATE = "";
#endif
#define VELMORA_FORMULA_PORTABLE(fn) routes::fn
constexpr std::string_view kUnavailableX86 = "";
constexpr std::string_view kUnavailableA64 = "";
constexpr std::string_view kUnavailablePORTABLE = "";

// The notes route_list.inc names.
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

// A route's index in the list, named for its function.
enum RouteId : int {
#define VELMORA_ROUTE(code, fn, ...) fn,
#include "routes/route_list.inc"
#undef VELMORA_ROUTE
  kRouteCount
};

constexpr Route kRoutes[] = {
#define VELMORA_ROUTE(code, fn, name, kinds, processorBits, note, instructions) \
  {name, instructions, VELMORA_FORMULA_##code(fn), note, processorBits, kUnavailable##code},
#include "routes/route_list.inc"
#undef VELMORA_ROUTE
};

constexpr KindSet kMadeFor[] = {
#define VELMORA_ROUTE(code, fn, name, kinds, ...) kinds,
#include "routes/route_list.inc"
#undef VELMORA_ROUTE
};

// One row per kind, in any order, a line each as in docs/routes.md.
constexpr KindRow kRows[] = {
    {dck_MultiplyByPi, {.x64_322 = Sse2MulByPiDouble, .x64_264 = Sse2MulByFldpiDouble, .i386_322 = X87MulByFldpi, .i386_264 = X87MulByFldpi, .a64_322 = A64MulByPiDouble}},
    {dck_mulPiConst, {.x64_322 = Sse2MulByPiDouble, .x64_264 = Sse2MulByPiDouble, .i386_322 = X87MulByPiExtended, .i386_264 = X87MulByPiExtended, .a64_322 = A64MulByPiDouble}},
    {dck_mulPiConstWTypecast, {.x64_322 = SseMulByPiSingle, .x64_264 = SseMulByPiSingle, .i386_322 = SseMulByPiSingle, .i386_264 = SseMulByPiSingle, .a64_322 = A64MulByPiSingle}},
    {dck_one_div_x, {.x64_322 = SseOneDivX, .x64_264 = SseOneDivX, .i386_322 = SseOneDivX, .i386_264 = SseOneDivX, .a64_322 = A64OneDivX}},
    {dck_sin, {.x64_322 = SoftwareSine, .x64_264 = X87SinOfDouble, .i386_322 = X87SinOfSingle, .i386_264 = X87SinOfSingle, .a64_322 = A64SoftwareSine}},
    {dck_bd_sin, {.x64_322 = QuickSineFracCvttsd2si, .x64_264 = QuickSineFracClearBits, .i386_322 = QuickSineX87Frac, .i386_264 = QuickSineX87Frac, .a64_322 = A64QuickSineFracFcvtzs}},
    {dck_sqrt, {.x64_322 = SseSqrt, .x64_264 = Sse2SqrtDouble, .i386_322 = SseSqrt, .i386_264 = X87Sqrt, .a64_322 = A64Sqrt}},
    {dck_one_div_sqrt, {.x64_322 = SseOneDivSqrt, .x64_264 = Sse2OneDivSqrtDouble, .i386_322 = SseOneDivSqrt, .i386_264 = X87OneDivSqrt, .a64_322 = A64OneDivSqrt}},
    {dck_sse_one_div_sqrt, {.x64_322 = kNoFormula, .x64_264 = kNoFormula, .i386_322 = SsePackedOneDivSqrt, .i386_264 = SsePackedOneDivSqrt, .a64_322 = A64NeonOneDivSqrt}},
    {dck_sse_rsqrtps, {.x64_322 = kNoFormula, .x64_264 = kNoFormula, .i386_322 = SsePackedRsqrt, .i386_264 = SsePackedRsqrt, .a64_322 = A64NeonFrsqrte}},
    {dck_exp, {.x64_322 = kNoFormula, .x64_264 = kNoFormula, .i386_322 = kNoFormula, .i386_264 = kNoFormula, .a64_322 = kNoFormula}},
    {dck_interlocked, {.x64_322 = LockXaddIncrement, .x64_264 = LockXaddIncrement, .i386_322 = LockXaddIncrement, .i386_264 = LockXaddIncrement, .a64_322 = A64AtomicAdd}},
    {dck_frac, {.x64_322 = Sse2FracCvttsd2si, .x64_264 = Sse2FracClearBits, .i386_322 = X87FracFrndint, .i386_264 = X87FracFrndint, .a64_322 = A64FracFcvtzs}},
    {dck_mul, {.x64_322 = SseMulBy09999, .x64_264 = SseMulBy09999, .i386_322 = SseMulBy09999, .i386_264 = SseMulBy09999, .a64_322 = A64MulBy09999}},
    {dck_mulWTypecast, {.x64_322 = SseMulBy09999, .x64_264 = SseMulBy09999, .i386_322 = SseMulBy09999, .i386_264 = SseMulBy09999, .a64_322 = A64MulBy09999}},
    {dck_round, {.x64_322 = SseRoundCvtss2si, .x64_264 = Sse2RoundCvtsd2si, .i386_322 = X87RoundFistp, .i386_264 = X87RoundFistp, .a64_322 = A64RoundFcvtns}},
    {dck_trunc, {.x64_322 = SseTruncCvttss2si, .x64_264 = Sse2TruncCvttsd2si, .i386_322 = X87TruncFisttp, .i386_264 = X87TruncFistpTowardZero, .a64_322 = A64TruncFcvtzs}},
    {dck_tricky_sin, {.x64_322 = QuickSineCvttss2si, .x64_264 = QuickSineCvttsd2si, .i386_322 = QuickSineFisttp, .i386_264 = QuickSineFistpTowardZero, .a64_322 = A64QuickSineFcvtzs}},
};

static_assert(std::size(kRoutes) == kRouteCount && std::size(kMadeFor) == kRouteCount);
static_assert(NamesAreDistinct(std::span<const Route>(kRoutes)), "two routes have one name");
static_assert(EachKindHasOneRow(kRows), "a kind has no row in the profile tables, or two");
static_assert(EachPickIsMadeForItsKind(kRows, kMadeFor),
              "a profile takes a route for a kind it is not made for (route_list.inc says which kinds it is)");
static_assert(EachRouteIsTakenForWhatItIsMadeFor(kRows, kMadeFor),
              "a route is made for no kind, or for a kind no profile takes it for while profiles take it for others");

using Column = std::array<int, kProfileCount>;
constexpr std::array<Column, kKindCount> kTable = [] {
  std::array<Column, kKindCount> table{};
  for (const KindRow& row : kRows)
    for (Profile p : kAllProfiles) table[row.kind][static_cast<int>(p)] = PickFor(row.picks, p);
  return table;
}();

constexpr int RouteIndex(TDeterministicCheckKind kind, Profile profile) {
  return kTable[static_cast<int>(kind)][static_cast<int>(profile)];
}

}  // namespace

std::span<const Route> AllRoutes() { return kRoutes; }

const Route* RouteFor(TDeterministicCheckKind kind, Profile profile) {
  if (static_cast<int>(kind) >= kKindCount) return nullptr;
  const int index = RouteIndex(kind, profile);
  return index == kNoFormula ? nullptr : &kRoutes[index];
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

// Every Route a caller holds is one of kRoutes: the registry hands out no other.
bool MadeForKind(const Route& route, TDeterministicCheckKind kind) {
  return Has(kMadeFor[&route - kRoutes], kind);
}

// velmora's own column, fixed when it is compiled.
FormulaFn Formula(TDeterministicCheckKind kind) {
  if (static_cast<int>(kind) >= kKindCount) return nullptr;
  const int index = RouteIndex(kind, BuildProfile());
  return index == kNoFormula ? nullptr : kRoutes[index].formula;
}

#undef VELMORA_FORMULA_X87
#undef VELMORA_FORMULA_X86_ESTIMATE
#undef VELMORA_FORMULA_X86
#undef VELMORA_FORMULA_A64
#undef VELMORA_FORMULA_PORTABLE

}  // namespace velmora
