// The checks the profile tables must pass when they are compiled, held to
// small wrong tables: each fault that a hand-kept table could hide (a kind
// left out, a route picked for a kind it does not walk, a stale claim) makes
// exactly its check fail, and a right table passes all of them.
#include "routes/profile_picks.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace velmora::profile_picks {
namespace {

// Three routes: one made for the root, one for the two products, one taken
// by no profile (as the fused sine is).
constexpr int kRoot = 0;
constexpr int kProduct = 1;
constexpr int kUntakenSine = 2;
using MadeFor = std::array<KindSet, 3>;
constexpr MadeFor kMadeFor = {KindsOf(dck_sqrt), KindsOf(dck_mul, dck_mulWTypecast), KindsOf(dck_sin)};

using Rows = std::array<KindRow, kKindCount>;

constexpr Rows NoFormulaAnywhere() {
  return []<size_t... K>(std::index_sequence<K...>) {
    return Rows{KindRow{static_cast<TDeterministicCheckKind>(K),
                        {kNoFormula, kNoFormula, kNoFormula, kNoFormula, kNoFormula}}...};
  }(std::make_index_sequence<kKindCount>{});
}

constexpr Rows RightRows() {
  Rows rows = NoFormulaAnywhere();
  rows[dck_sqrt].picks = {kRoot, kRoot, kRoot, kRoot, kRoot};
  rows[dck_mul].picks.x64_322 = kProduct;
  rows[dck_mulWTypecast].picks.a64_322 = kProduct;
  return rows;
}

// Evaluated by the compiler, as profile_tables.cpp's are.
static_assert(EachKindHasOneRow(RightRows()));
static_assert(EachPickIsMadeForItsKind(RightRows(), kMadeFor));
static_assert(EachRouteIsTakenForWhatItIsMadeFor(RightRows(), kMadeFor));

// A row that leaves a profile out must not compile: with a default, the
// missing pick would be route 0.
template <class Row>
concept TakesFourPicks = requires { Row{dck_sqrt, {kRoot, kRoot, kRoot, kRoot}}; };
template <class Row>
concept TakesFivePicks = requires { Row{dck_sqrt, {kRoot, kRoot, kRoot, kRoot, kRoot}}; };
static_assert(!std::is_default_constructible_v<Pick>);
static_assert(TakesFivePicks<KindRow> && !TakesFourPicks<KindRow>);

TEST(ProfilePicks, PickForReadsEachProfilesOwnColumn) {
  const Picks picks = {10, 11, 12, 13, 14};
  const std::pair<Profile, int> expected[] = {{Profile::kX64_322, 10},
                                              {Profile::kX64_264, 11},
                                              {Profile::kI386_322, 12},
                                              {Profile::kI386_264, 13},
                                              {Profile::kA64_322, 14}};
  for (const auto& [profile, route] : expected) EXPECT_EQ(PickFor(picks, profile), route) << ProfileName(profile);
}

struct Fault {
  const char* what;
  std::function<void(Rows&, MadeFor&)> make;
  bool oneRowPerKind;
  bool picksMadeForKind;
  bool takenForWhatMadeFor;
};

TEST(ProfilePicks, EachFaultFailsItsOwnCheck) {
  const Fault faults[] = {
      {"none", [](Rows&, MadeFor&) {}, true, true, true},
      {"a kind's row twice, another's missing", [](Rows& r, MadeFor&) { r[dck_exp].kind = dck_frac; }, false, true,
       true},
      {"a route picked for a kind of another walk",
       [](Rows& r, MadeFor&) { r[dck_round].picks.i386_264 = kRoot; }, true, false, false},
      {"a pick past the list", [](Rows& r, MadeFor&) { r[dck_sqrt].picks.x64_264 = 3; }, true, false, true},
      {"a pick below no formula", [](Rows& r, MadeFor&) { r[dck_sqrt].picks.x64_264 = -2; }, true, false, true},
      {"a route made for a kind no profile takes it for",
       [](Rows& r, MadeFor&) { r[dck_mulWTypecast].picks.a64_322 = kNoFormula; }, true, true, false},
      {"a route made for no kind", [](Rows&, MadeFor& m) { m[kUntakenSine] = 0; }, true, true, false},
      {"an untaken route made for two kinds", [](Rows&, MadeFor& m) { m[kUntakenSine] |= KindsOf(dck_bd_sin); },
       true, true, true},
  };
  for (const Fault& fault : faults) {
    Rows rows = RightRows();
    MadeFor madeFor = kMadeFor;
    fault.make(rows, madeFor);
    EXPECT_EQ(EachKindHasOneRow(rows), fault.oneRowPerKind) << fault.what;
    EXPECT_EQ(EachPickIsMadeForItsKind(rows, madeFor), fault.picksMadeForKind) << fault.what;
    EXPECT_EQ(EachRouteIsTakenForWhatItIsMadeFor(rows, madeFor), fault.takenForWhatMadeFor) << fault.what;
  }
}

TEST(ProfilePicks, RowsShortOfAKindFail) {
  const Rows rows = RightRows();
  EXPECT_FALSE(EachKindHasOneRow(std::span<const KindRow>(rows).first(kKindCount - 1)));
}

TEST(ProfilePicks, NamesAreDistinct) {
  struct Named {
    std::string_view name;
  };
  constexpr Named distinct[] = {{"sse-sqrt"}, {"sse2-sqrt-double"}, {"x87-sqrt"}};
  constexpr Named twice[] = {{"sse-sqrt"}, {"x87-sqrt"}, {"sse-sqrt"}};
  static_assert(NamesAreDistinct(std::span<const Named>(distinct)));
  EXPECT_FALSE(NamesAreDistinct(std::span<const Named>(twice)));
}

}  // namespace
}  // namespace velmora::profile_picks
