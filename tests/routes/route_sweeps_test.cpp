// Every agreement between routes that the manual states (docs/agreement.md),
// shown over the whole range value by value: each group's routes against its
// first one.
// Every build holds every route, so one tree per target runs these (label
// `full`): the x87 routes in 64-bit and in 32-bit code, the SSE routes too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "profile/build_profile.h"
#include "profile/profile.h"
#include "routes/route_registry.h"
#include "routes/route_sweep.h"
#include "support/hex_word.h"

namespace velmora::test {
namespace {

struct Side {
  TDeterministicCheckKind kind;
  Profile profile;
};

using testing::Hex;

std::string Label(const Side& side, const Route& route) {
  return std::string(KindName(side.kind)) + "@" + std::string(ProfileName(side.profile)) + " (" +
         std::string(route.name) + ")";
}

// The sides' routes, each once (a side whose route an earlier side already
// has adds nothing to sweep).
std::vector<SweepRoute> RoutesOf(const std::vector<Side>& sides) {
  std::vector<SweepRoute> routes;
  std::vector<const Route*> seen;
  for (const Side& side : sides) {
    const Route* route = RouteFor(side.kind, side.profile);
    if (route == nullptr) {
      ADD_FAILURE() << KindName(side.kind) << " has no route in " << ProfileName(side.profile);
      continue;
    }
    if (std::find(seen.begin(), seen.end(), route) != seen.end()) continue;
    seen.push_back(route);
    routes.push_back({Label(side, *route), route->formula});
  }
  return routes;
}

// Kinds of the run list whose whole runs give one checksum in every
// profile: full_agreement holds the eight builds' runs to it (EVERYWHERE in
// tests/full/check_agreement.py).
constexpr TDeterministicCheckKind kSameInEveryRun[] = {dck_round, dck_trunc, dck_frac, dck_bd_sin, dck_tricky_sin,
                                                       dck_mulPiConst, dck_sqrt};

bool WholeRunsShowIt(const Side& side) {
  return IsTargetI386(side.profile) == kTargetI386 &&
         std::find(std::begin(kSameInEveryRun), std::end(kSameInEveryRun), side.kind) != std::end(kSameInEveryRun);
}

// The x86 profiles only: the aarch64 emulations are swept over parts of the
// ranges below, which keeps this label's time where it was.
//
// A side of this tree's target whose kind gives one checksum in every whole
// run is computed by its profile's whole run, with this tree's objects of
// the same route (the routes compile to the same bytes in both releases'
// trees): those sides agree among themselves by the runs' equal checksums,
// so the first of them stands for all, ahead of the other target's sides,
// which no whole run of this target computes.
std::vector<Side> InEveryProfile(std::initializer_list<TDeterministicCheckKind> kinds) {
  std::vector<Side> shown, others;
  for (Profile p : kX86Profiles)
    for (TDeterministicCheckKind k : kinds) (WholeRunsShowIt({k, p}) ? shown : others).push_back({k, p});
  std::vector<Side> sides;
  if (!shown.empty()) sides.push_back(shown.front());
  sides.insert(sides.end(), others.begin(), others.end());
  return sides;
}

// Sweeps the sides' routes over `range` (the first kind's whole one unless
// given) and expects every one to write the first one's words; a failure
// names the first differing input and both results.
void ExpectAgreement(const std::vector<Side>& sides, std::optional<CheckRange> part = std::nullopt) {
  const CheckRange whole = Range(sides.front().kind);
  const CheckRange range = part.value_or(whole);
  for (const Side& side : sides) {
    const CheckRange other = Range(side.kind);
    ASSERT_TRUE(other.FirstExponent == whole.FirstExponent && other.LastExponent == whole.LastExponent &&
                other.LastSign == whole.LastSign && other.MantissaCount == whole.MantissaCount &&
                other.LastLimit == whole.LastLimit)
        << KindName(side.kind) << " walks another range";
  }
  const std::vector<SweepRoute> routes = RoutesOf(sides);
  ASSERT_GE(routes.size(), 2u) << "nothing to compare: the sides share one route";
  const SweepResult result = Sweep(range, routes);
  for (size_t r = 0; r + 1 < routes.size(); ++r) {
    const SweepOutcome& o = result.outcomes[r];
    EXPECT_EQ(o.differing, 0u) << routes[r + 1].label << " differs from " << routes[0].label << " for "
                               << o.differing << " of " << result.values << " inputs; first: input "
                               << Hex(o.input) << " gives " << Hex(o.actual) << " instead of "
                               << Hex(o.expected);
  }
}

TEST(RouteSweeps, ProductsByPiAgreeInEveryProfileAndAcrossThem) {
  ExpectAgreement(InEveryProfile({dck_MultiplyByPi, dck_mulPiConst}));
}

TEST(RouteSweeps, QuickSinesAgreeInEveryProfileAndAcrossThem) {
  ExpectAgreement(InEveryProfile({dck_bd_sin, dck_tricky_sin}));
}

TEST(RouteSweeps, SquareRootAgreesAcrossProfiles) { ExpectAgreement(InEveryProfile({dck_sqrt})); }

TEST(RouteSweeps, FractionalPartAgreesAcrossProfiles) { ExpectAgreement(InEveryProfile({dck_frac})); }

TEST(RouteSweeps, RoundingAgreesAcrossProfiles) { ExpectAgreement(InEveryProfile({dck_round})); }

TEST(RouteSweeps, TruncationAgreesAcrossProfiles) { ExpectAgreement(InEveryProfile({dck_trunc})); }

// Within a release the targets agree; the packed root of the i386 profiles
// is the 3.2.2 scalar route lane by lane.
TEST(RouteSweeps, ReciprocalRootAgreesWithinEachRelease) {
  ExpectAgreement({{dck_one_div_sqrt, Profile::kX64_264}, {dck_one_div_sqrt, Profile::kI386_264}});
  ExpectAgreement({{dck_one_div_sqrt, Profile::kX64_322},
                   {dck_one_div_sqrt, Profile::kI386_322},
                   {dck_sse_one_div_sqrt, Profile::kI386_322},
                   {dck_sse_one_div_sqrt, Profile::kI386_264}});
}

// FSIN from a single and from the same value widened to a double: one
// processor, one answer.
TEST(RouteSweeps, FsinProfilesAgreeOnThisProcessor) {
  ExpectAgreement({{dck_sin, Profile::kX64_264}, {dck_sin, Profile::kI386_322}, {dck_sin, Profile::kI386_264}});
}

// These kinds take one route in all four x86 profiles (13 and 14 the same
// one): nothing to sweep, and the table must keep it so. Their A64 routes'
// emulations are these routes themselves.
TEST(RouteSweeps, SingleRouteKindsShareTheirRoute) {
  for (TDeterministicCheckKind kind : {dck_mulPiConstWTypecast, dck_one_div_x, dck_interlocked, dck_mul}) {
    for (Profile p : kX86Profiles) {
      EXPECT_EQ(RouteFor(kind, p), RouteFor(kind, Profile::kX64_322)) << KindName(kind) << " " << ProfileName(p);
      EXPECT_EQ(RouteFor(dck_mulWTypecast, p), RouteFor(dck_mul, p)) << ProfileName(p);
    }
  }
}

// The exponents [first, last] of the kind's range, both signs where it has them.
CheckRange PartOf(TDeterministicCheckKind kind, uint32_t first, uint32_t last) {
  CheckRange range = Range(kind);
  if (last >= range.LastExponent) {
    last = range.LastExponent;
  } else {
    range.LastLimit = 0;  // a whole last exponent
  }
  range.FirstExponent = first;
  range.LastExponent = last;
  return range;
}

// The 3.2.2-aarch64 emulations whose steps differ from the 3.2.2 x86-64
// route's (a default NaN put right, a saturating conversion) give its bits
// over the kinds' ranges, as the reference checksums say. Swept over the
// exponents where the formulas turn (around 1, the rounding ties, the ends
// of the walks), not the whole ranges: the checksums cover the rest.
TEST(RouteSweeps, Aarch64EmulationsAgreeWithThe322X86Routes) {
  struct Part {
    TDeterministicCheckKind kind;
    uint32_t first;
    uint32_t last;
  };
  for (const Part& part : {Part{dck_sqrt, 120, 134}, Part{dck_sqrt, 248, 254}, Part{dck_one_div_sqrt, 120, 134},
                           Part{dck_one_div_sqrt, 1, 6}, Part{dck_sin, 118, 128}, Part{dck_bd_sin, 118, 128},
                           Part{dck_tricky_sin, 118, 128}, Part{dck_frac, 124, 144}, Part{dck_round, 124, 144},
                           Part{dck_trunc, 124, 144}}) {
    SCOPED_TRACE(std::string(KindName(part.kind)) + " exponents " + std::to_string(part.first) + " to " +
                 std::to_string(part.last));
    ExpectAgreement({{part.kind, Profile::kX64_322}, {part.kind, Profile::kA64_322}},
                    PartOf(part.kind, part.first, part.last));
  }
  // The NEON root is the scalar A64 root lane by lane, and that the 3.2.2 one.
  ExpectAgreement({{dck_one_div_sqrt, Profile::kX64_322}, {dck_sse_one_div_sqrt, Profile::kA64_322}},
                  PartOf(dck_one_div_sqrt, 120, 134));
}

// The releases part ways where the 2.6.4 route rounds the root and quotient
// to double and the 3.2.2 one the root to single first. The count comes from
// tests/reference_gen (`reference_gen --count-one-div-sqrt`), which shares no
// code with the program; every difference is one unit in the last place.
// In the x86-64 tree these are the routes velmora-locate's own whole-range
// diff of the two releases walks (locate_fingerprint_round_trip, pinned to
// the same count), so only the i386 tree, where they are 32-bit code, sweeps
// them here.
TEST(RouteSweeps, ReciprocalRootDiffersBetweenReleasesByAPinnedCount) {
  if (!kTargetI386) GTEST_SKIP() << "the x86-64 routes' count is locate_fingerprint_round_trip's";
  const Route* older = RouteFor(dck_one_div_sqrt, Profile::kX64_264);
  const Route* newer = RouteFor(dck_one_div_sqrt, Profile::kX64_322);
  const SweepResult result = Sweep(Range(dck_one_div_sqrt), {{"3.2.2", newer->formula}, {"2.6.4", older->formula}});
  EXPECT_EQ(result.outcomes[0].differing, VELMORA_ONE_DIV_SQRT_DIFFERENCES);
}

}  // namespace
}  // namespace velmora::test
