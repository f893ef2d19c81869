// The portable emulations of the SSE, SSE2 and LOCK XADD routes
// (routes/x86_emulated_routes.h), which an aarch64 build runs for them.
// One table of edge cases gives what x86 writes, by its documented rules:
// the x86 trees hold it against both the real route and the emulation, and
// the emulation against the real route over chosen batches besides; the
// aarch64 tree holds the emulation to it under qemu, where plain C++ alone
// would give A64's NaNs and saturated conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "profile/build_profile.h"
#include "routes/route_registry.h"
#include "routes/x86_emulated_routes.h"
#include "support/non_empty.h"
#include "support/hex_word.h"

namespace velmora {
namespace {

namespace emulated = routes::x86_emulated;

struct Emulation {
  std::string_view route;
  FormulaFn formula;
};
constexpr Emulation kEmulations[] = {
    {"sse-mul-pi-single", emulated::SseMulByPiSingle},
    {"sse-mul-0.9999", emulated::SseMulBy09999},
    {"sse-one-div-x", emulated::SseOneDivX},
    {"sse2-mul-pi-double", emulated::Sse2MulByPiDouble},
    {"sse-sqrt", emulated::SseSqrt},
    {"sse2-sqrt-double", emulated::Sse2SqrtDouble},
    {"sse-one-div-sqrt", emulated::SseOneDivSqrt},
    {"sse2-one-div-sqrt-double", emulated::Sse2OneDivSqrtDouble},
    {"sse-round-cvtss2si", emulated::SseRoundCvtss2si},
    {"sse2-round-cvtsd2si", emulated::Sse2RoundCvtsd2si},
    {"sse-trunc-cvttss2si", emulated::SseTruncCvttss2si},
    {"sse2-trunc-cvttsd2si", emulated::Sse2TruncCvttsd2si},
    {"sse2-frac-clear-bits", emulated::Sse2FracClearBits},
    {"sse2-frac-cvttsd2si", emulated::Sse2FracCvttsd2si},
    {"quick-sin-frac-clear-bits", emulated::QuickSineFracClearBits},
    {"quick-sin-frac-cvttsd2si", emulated::QuickSineFracCvttsd2si},
    {"quick-sin-cvttss2si", emulated::QuickSineCvttss2si},
    {"quick-sin-cvttsd2si", emulated::QuickSineCvttsd2si},
    {"sse-packed-one-div-sqrt", emulated::SsePackedOneDivSqrt},
    {"software-sin-double", emulated::SoftwareSine},
    {"lock-xadd", emulated::LockXaddIncrement},
};

using testing::Hex;

// One batch, 16-byte aligned like the runner's, the inputs in neighbouring
// slots and padded with 1.0 to whole groups of eight.
std::vector<uint32_t> Apply(FormulaFn formula, const std::vector<uint32_t>& inputs) {
  struct alignas(16) Batch {
    uint32_t slots[2048];
    alignas(16) float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  };
  if (inputs.size() > 2048) {
    ADD_FAILURE() << inputs.size() << " inputs do not fit one batch";
    return std::vector<uint32_t>(inputs.size());
  }
  auto batch = std::make_unique<Batch>();
  const size_t h = (inputs.size() + 7) / 8 * 8;
  for (size_t i = 0; i < h; ++i) batch->slots[i] = i < inputs.size() ? inputs[i] : 0x3F800000;
  formula(batch->slots, static_cast<uint32_t>(h), batch->ones);
  return std::vector<uint32_t>(batch->slots, batch->slots + inputs.size());
}

struct Row {
  uint32_t input;
  uint32_t x86;
};
struct Table {
  std::vector<std::string_view> routes;
  std::vector<Row> rows;
};

// What x86 writes. NaNs: an operand's comes back quieted (0x7F800001 ->
// 0x7FC00001), one made from numbers is 0xFFC00000 (A64: 0x7FC00000).
// Conversions: the low 32 bits of the 64-bit integer; NaN and anything from
// 2^63 on give the indefinite 0x8000000000000000, whose low half is 0 (A64
// saturates: 0xFFFFFFFF from 2^63 on).
const Table kTables[] = {
    {{"sse-mul-pi-single", "sse2-mul-pi-double"},
     {{0x3F800000 /* 1 */, 0x40490FDB /* pi as a single */},
      {0x40000000 /* 2 */, 0x40C90FDB},
      {0x00000000, 0x00000000},
      {0x80000000 /* -0 */, 0x80000000},
      {0x7F800000 /* inf */, 0x7F800000},
      {0xFF800000 /* -inf */, 0xFF800000},
      {0x7F7FFFFF /* largest: overflows */, 0x7F800000},
      {0x7F800001 /* signalling */, 0x7FC00001},
      {0xFFC12345 /* negative quiet, payload */, 0xFFC12345},
      {0x7FA00000, 0x7FE00000}}},
    {{"sse-mul-0.9999"},
     {{0x3F800000, 0x3F7FF972 /* 0.9999f */},
      {0x40000000, 0x3FFFF972},
      {0x80000000, 0x80000000},
      {0xFF800000, 0xFF800000},
      {0x7F800001, 0x7FC00001},
      {0xFFC12345, 0xFFC12345}}},
    {{"sse-one-div-x"},
     {{0x40000000 /* 2 */, 0x3F000000 /* 0.5 */},
      {0x00000000, 0x7F800000},
      {0x80000000, 0xFF800000},
      {0x7F800000, 0x00000000},
      {0xFF800000, 0x80000000},
      {0x00000001 /* 2^-149: 2^149 overflows */, 0x7F800000},
      {0xFF800001, 0xFFC00001},
      {0x7FC00000, 0x7FC00000}}},
    {{"sse-sqrt", "sse2-sqrt-double"},
     {{0x40800000 /* 4 */, 0x40000000},
      {0x00000002 /* 2^-148 */, 0x1A800000 /* 2^-74 */},
      {0x80000000 /* -0 */, 0x80000000},
      {0x7F800000, 0x7F800000},
      {0xBF800000 /* -1: made */, 0xFFC00000},
      {0xFF800000 /* -inf: made */, 0xFFC00000},
      {0x80000001 /* -2^-149: made */, 0xFFC00000},
      {0x7F800001, 0x7FC00001},
      {0xFF800001, 0xFFC00001}}},
    {{"sse-one-div-sqrt", "sse2-one-div-sqrt-double", "sse-packed-one-div-sqrt"},
     {{0x40800000 /* 4 */, 0x3F000000},
      {0x00000000, 0x7F800000},
      {0x80000000 /* 1 / -0 */, 0xFF800000},
      {0x7F800000, 0x00000000},
      {0xBF800000 /* the root's NaN passes */, 0xFFC00000},
      {0xFF800000, 0xFFC00000},
      {0x7F800001, 0x7FC00001},
      {0xFFC12345, 0xFFC12345}}},
    {{"sse-round-cvtss2si", "sse2-round-cvtsd2si"},
     {{0x3F000000 /* 0.5: to even */, 0x00000000},
      {0x3F400000 /* 0.75 */, 0x00000001},
      {0x3FC00000 /* 1.5 */, 0x00000002},
      {0x40200000 /* 2.5: to even */, 0x00000002},
      {0xBF000000 /* -0.5 */, 0x00000000},
      {0xBFC00000 /* -1.5 */, 0xFFFFFFFE},
      {0x4AFFFFFF /* 8388607.5 */, 0x00800000},
      {0x4F000000 /* 2^31: fits 64 bits */, 0x80000000},
      {0xCF000000 /* -2^31 */, 0x80000000},
      {0x4F800001 /* 2^32 + 512 */, 0x00000200},
      {0x5F000000 /* 2^63: indefinite */, 0x00000000},
      {0x7F800000, 0x00000000},
      {0x7FC00000, 0x00000000},
      {0xDF000000 /* -2^63 */, 0x00000000}}},
    {{"sse-trunc-cvttss2si", "sse2-trunc-cvttsd2si"},
     {{0x3FF00000 /* 1.875 */, 0x00000001},
      {0xBFF00000 /* -1.875 */, 0xFFFFFFFF},
      {0x4AFFFFFF /* 8388607.5 */, 0x007FFFFF},
      {0x4F000000, 0x80000000},
      {0x4F800001, 0x00000200},
      {0x5EFFFFFF /* 2^63 - 2^39 */, 0x00000000},
      {0x5F000000, 0x00000000},
      {0x7F800000, 0x00000000},
      {0xFF800001, 0x00000000},
      {0xDF000000, 0x00000000}}},
    {{"sse2-frac-clear-bits", "sse2-frac-cvttsd2si"},
     {{0x3FC00000 /* 1.5 */, 0x3F000000},
      {0xBFC00000 /* -1.5 */, 0xBF000000},
      {0xBE800000 /* -0.25 */, 0xBE800000},
      {0xC0000000 /* -2: x - x */, 0x00000000},
      {0x5F000000 /* 2^63 */, 0x00000000},
      {0x7F800000 /* inf - inf: made */, 0xFFC00000},
      {0xFF800000, 0xFFC00000},
      {0x7F800001, 0x7FC00001},
      {0xFFC12345, 0xFFC12345}}},
    // -0 less its truncation: the cleared copy is -0 (-0 - -0 = +0), the
    // converted one +0 (-0 - +0 = -0).
    {{"sse2-frac-clear-bits"}, {{0x80000000, 0x00000000}}},
    {{"sse2-frac-cvttsd2si"}, {{0x80000000, 0x80000000}}},
    {{"quick-sin-frac-clear-bits", "quick-sin-frac-cvttsd2si", "quick-sin-cvttss2si", "quick-sin-cvttsd2si"},
     {{0x3F800000 /* 1 */, 0x3F31C212},
      {0x3FC90FDB /* nearest Pi/2 */, 0x3F4CCD20},
      {0x7F800000 /* inf: made on the way */, 0xFFC00000},
      {0xFF800000, 0xFFC00000},
      {0x7F800001, 0x7FC00001},
      {0xFFC12345, 0xFFC12345}}},
    // 2^127 / Pi is far past 2^63: a truncation through the integer takes
    // -2^63, f stays m and the chain ends in inf / inf; the fractional part
    // of so large a number is 0.
    {{"quick-sin-frac-clear-bits", "quick-sin-frac-cvttsd2si"}, {{0x7F000000, 0x00000000}}},
    {{"quick-sin-cvttss2si", "quick-sin-cvttsd2si"}, {{0x7F000000, 0xFFC00000}}},
    // The release builds' `x - x + NAN` is the constant, whatever x is.
    {{"software-sin-double"},
     {{0x3F800000, 0x3F576AA4},
      {0x3FC90FDB, 0x3F800000},
      {0x00000000, 0x00000000},
      {0x80000000, 0x80000000},
      {0x4E800000 /* 2^30 */, 0x7FC00000},
      {0x7F800000, 0x7FC00000},
      {0xFF800000, 0x7FC00000},
      {0x7F800001, 0x7FC00000},
      {0xFFC12345, 0x7FC00000}}},
    {{"lock-xadd"},
     {{0x00000000, 0x00000001},
      {0x7FFFFFFF, 0x80000000},
      {0xFFFFFFFF, 0x00000000},
      {0x7F800001, 0x7F800002}}},
};

FormulaFn EmulationOf(std::string_view route) {
  for (const Emulation& e : kEmulations)
    if (e.route == route) return e.formula;
  ADD_FAILURE() << "no emulation of " << route;
  return nullptr;
}

// Where the x86 sine gives up, its NaN is whichever operand the compiler put
// first: the constant in the release trees, x's under the sanitizers.
bool RealRouteIsBuildDependent(std::string_view route, uint32_t input) {
#if defined(__SANITIZE_ADDRESS__)
  return route == "software-sin-double" && (input & 0x7FFFFFFF) >= 0x4E800000;
#else
  (void)route;
  (void)input;
  return false;
#endif
}

// The emulations are the x86-64 instructions'. A 32-bit build's note on a
// 64-bit conversion route says it takes other forms there (NaN goes through
// the 32-bit form, whose indefinite is 0x80000000), so those are not held to
// it.
bool HeldToRealRoute(const Route& route) { return route.note.empty(); }

void ExpectTable(FormulaFn formula, std::string_view route, const std::vector<Row>& rows, bool real) {
  std::vector<uint32_t> inputs;
  for (const Row& row : rows) inputs.push_back(row.input);
  const std::vector<uint32_t> outputs = Apply(formula, inputs);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (real && RealRouteIsBuildDependent(route, rows[i].input)) continue;
    EXPECT_EQ(Hex(outputs[i]), Hex(rows[i].x86)) << route << (real ? " (real)" : " (emulated)") << " of "
                                                 << Hex(rows[i].input);
  }
}

TEST(X86EmulatedRoutes, GiveX86sBitsAtTheEdges) {
  for (const Table& table : kTables) {
    for (std::string_view route : table.routes) {
      ExpectTable(EmulationOf(route), route, table.rows, false);
      if constexpr (!kTargetAarch64)
        if (HeldToRealRoute(*RouteNamed(route))) ExpectTable(RouteNamed(route)->formula, route, table.rows, true);
    }
  }
}

// Every pattern's sign and exponent with the smallest, middle and largest
// mantissas, and a stride through all 2^32 patterns: every binade, every NaN
// class, the subnormals and the conversion bounds, in four batches.
[[maybe_unused]] std::vector<std::vector<uint32_t>> ChosenBatches() {
  std::vector<std::vector<uint32_t>> batches(4);
  for (uint32_t top = 0; top < 512; ++top)
    for (uint32_t mantissa : {0x000000u, 0x000001u, 0x400000u, 0x7FFFFFu}) batches[top / 256].push_back(top << 23 | mantissa);
  for (uint64_t bits = 12345; bits < (uint64_t{1} << 32); bits += 2105377) batches[2].push_back(static_cast<uint32_t>(bits));
  for (uint64_t bits = 777; bits < (uint64_t{1} << 32); bits += 2111111) batches[3].push_back(static_cast<uint32_t>(bits * 3));
  return batches;
}

#if !defined(VELMORA_TARGET_AARCH64)
TEST(X86EmulatedRoutes, EqualTheRealRoutesOverChosenBatches) {
  {
    const auto batches = ChosenBatches();
    for (const Emulation& e : kEmulations) {
      const Route* real = RouteNamed(e.route);
      ASSERT_NE(real, nullptr) << e.route;
      if (!HeldToRealRoute(*real)) continue;
      int reported = 0;
      for (const std::vector<uint32_t>& inputs : batches) {
        const std::vector<uint32_t> want = Apply(real->formula, inputs);
        const std::vector<uint32_t> got = Apply(e.formula, inputs);
        for (size_t i = 0; i < inputs.size(); ++i) {
          if (got[i] == want[i] || RealRouteIsBuildDependent(e.route, inputs[i])) continue;
          if (reported++ < 5)
            ADD_FAILURE() << e.route << " of " << Hex(inputs[i]) << ": " << Hex(got[i]) << ", x86 " << Hex(want[i]);
        }
      }
    }
  }
}
#endif

// An aarch64 build takes the emulations for the x86 routes; the x87 routes
// and RSQRTPS it lists with the reason and no formula. Every x86 build runs
// every route.
TEST(X86EmulatedRoutes, TheRegistryTakesThemWhereThereIsNoX86) {
  const std::vector<std::string_view> x87 = {
      "x87-mul-fldpi",     "x87-mul-pi-extended", "sse2-mul-fldpi-double", "x87-sqrt",
      "x87-one-div-sqrt",  "x87-sin-single",      "x87-sin-double",        "quick-sin-x87-frac",
      "quick-sin-fisttp",  "quick-sin-fistp-toward-zero", "x87-round-fistp", "x87-trunc-fisttp",
      "x87-trunc-fistp-toward-zero", "x87-frac-frndint"};
  for (const Route& route : testing::NonEmpty(AllRoutes(), "the registry")) {
    SCOPED_TRACE(std::string(route.name));
    bool isX87 = false;
    for (std::string_view name : x87) isX87 = isX87 || name == route.name;
    const bool isRsqrtps = route.name == "sse-packed-rsqrt";
    EXPECT_EQ(route.available(), route.formula != nullptr);
    if (kTargetAarch64 && (isX87 || isRsqrtps)) {
      EXPECT_FALSE(route.available());
      EXPECT_EQ(route.unavailable, isX87 ? "x87: no aarch64 counterpart"
                                         : "the estimate's bits depend on the x86 processor model");
      EXPECT_EQ(UnavailableText(route), "route " + std::string(route.name) + " cannot run in this build: " +
                                            std::string(route.unavailable));
    } else {
      EXPECT_TRUE(route.available());
      EXPECT_TRUE(route.unavailable.empty());
    }
  }
  if constexpr (kTargetAarch64) {
    for (const Emulation& e : kEmulations) EXPECT_EQ(RouteNamed(e.route)->formula, e.formula) << e.route;
    // velmora's own column runs everywhere.
    for (int k = 0; k < kKindCount; ++k) {
      const Route* route = RouteFor(static_cast<TDeterministicCheckKind>(k), BuildProfile());
      if (route == nullptr) continue;
      EXPECT_TRUE(route->available()) << route->name;
    }
  }
}

}  // namespace
}  // namespace velmora
