// The route registry and the profile tables: velmora's own column, which
// kinds have no formula where, and the copy of the tables in docs/routes.md.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "catalogue/catalogue.h"
#include "profile/build_profile.h"
#include "routes/formula.h"
#include "routes/route_registry.h"
#include "support/non_empty.h"

namespace velmora {
namespace {

TEST(RouteRegistry, VelmoraTakesItsOwnProfilesColumn) {
  for (int k = 0; k < kKindCount; ++k) {
    const auto kind = static_cast<TDeterministicCheckKind>(k);
    const Route* route = RouteFor(kind, BuildProfile());
    EXPECT_EQ(Formula(kind), route == nullptr ? nullptr : route->formula) << KindName(kind);
  }
}

// The reference builds without a formula: the packed kinds on x86-64 (i386
// has them in SSE, aarch64 in NEON), the exponential everywhere. Every other
// kind has a route in every profile.
TEST(RouteRegistry, KindsWithoutAFormula) {
  for (Profile p : kAllProfiles) {
    for (int k = 0; k < kKindCount; ++k) {
      const auto kind = static_cast<TDeterministicCheckKind>(k);
      const bool x86_64 = !IsTargetI386(p) && !IsTargetAarch64(p);
      const bool none = kind == dck_exp || (x86_64 && (kind == dck_sse_one_div_sqrt || kind == dck_sse_rsqrtps));
      EXPECT_EQ(RouteFor(kind, p) == nullptr, none) << KindName(kind) << " in " << ProfileName(p);
    }
  }
}

// Every route is in some profile's column except the fused ones, which are
// in none (they stand for a build no profile describes). And since diff reads
// KIND@PROFILE before KIND@ROUTE, a route named like a profile spelling could
// never be asked for.
TEST(RouteRegistry, EveryRouteIsNamedOnceAndTakenUnlessFused) {
  std::set<std::string_view> names;
  for (const Route& route : testing::NonEmpty(AllRoutes(), "the registry")) {
    EXPECT_TRUE(names.insert(route.name).second) << route.name << " twice";
    EXPECT_EQ(RouteNamed(route.name), &route);
    EXPECT_FALSE(route.instructions.empty()) << route.name;
    EXPECT_EQ(route.instructions.find('\n'), std::string_view::npos) << route.name;
    bool taken = false;
    for (Profile p : kAllProfiles)
      for (int k = 0; k < kKindCount; ++k) taken = taken || RouteFor(static_cast<TDeterministicCheckKind>(k), p) == &route;
    EXPECT_EQ(taken, !route.name.ends_with("-fused")) << route.name;
    EXPECT_EQ(TakenByAnyProfile(route), taken) << route.name;
    EXPECT_FALSE(ParseProfileText(route.name).has_value()) << route.name << " reads as a profile";
  }
  EXPECT_EQ(RouteNamed("no-such-route"), nullptr);
}

// The kinds a route is made for, which a route by name in diff must walk:
// those the profiles take it for, even where another kind walks the same
// inputs, and for the fused sine, which no profile takes, its own kind.
TEST(RouteRegistry, MadeForTheKindsItIsTakenForOrItsOwnIfUntaken) {
  const struct {
    std::string_view route;
    std::set<TDeterministicCheckKind> kinds;
  } cases[] = {
      {"sse-mul-0.9999", {dck_mul, dck_mulWTypecast}},
      {"sse2-mul-pi-double", {dck_MultiplyByPi, dck_mulPiConst}},
      {"quick-sin-frac-cvttsd2si", {dck_bd_sin}},
      {"x87-trunc-fistp-toward-zero", {dck_trunc}},
      {"a64-software-sin-double-fused", {dck_sin}},
  };
  for (const auto& c : cases) {
    const Route* route = RouteNamed(c.route);
    ASSERT_NE(route, nullptr) << c.route;
    for (int k = 0; k < kKindCount; ++k) {
      const auto kind = static_cast<TDeterministicCheckKind>(k);
      EXPECT_EQ(MadeForKind(*route, kind), c.kinds.contains(kind)) << c.route << " for " << KindName(kind);
    }
  }
}

// The 3.2.2-aarch64 column: the route names the aarch64 build gives its own
// instructions, one A64 route for each 3.2.2 x86-64 one, none of whose bits
// belong to a processor model (FRSQRTE is defined to the bit).
TEST(RouteRegistry, TheAarch64ColumnMapsThe322RoutesOneToOne) {
  const std::string_view expected[kKindCount] = {
      "a64-mul-pi-double",     "a64-mul-pi-double", "a64-mul-pi-single",     "a64-one-div-x",
      "a64-software-sin-double", "a64-quick-sin-frac-fcvtzs", "a64-sqrt", "a64-one-div-sqrt",
      "a64-neon-one-div-sqrt", "a64-neon-frsqrte",  "",                      "a64-atomic-add",
      "a64-frac-fcvtzs",       "a64-mul-0.9999",    "a64-mul-0.9999",        "a64-round-fcvtns",
      "a64-trunc-fcvtzs",      "a64-quick-sin-fcvtzs"};
  for (int k = 0; k < kKindCount; ++k) {
    const auto kind = static_cast<TDeterministicCheckKind>(k);
    const Route* route = RouteFor(kind, Profile::kA64_322);
    if (expected[k].empty()) {
      EXPECT_EQ(route, nullptr) << KindName(kind);
      continue;
    }
    ASSERT_NE(route, nullptr) << KindName(kind);
    EXPECT_EQ(route->name, expected[k]) << KindName(kind);
    EXPECT_TRUE(route->instructions.starts_with("A64: ") || route->instructions.starts_with("NEON, four lanes: "))
        << route->name;
    EXPECT_FALSE(route->bitsDependOnProcessor) << route->name;
    for (Profile x86 : kX86Profiles) EXPECT_NE(RouteFor(kind, x86), route) << route->name << " in " << ProfileName(x86);
  }
  // Two kinds share an A64 route exactly where they share the 3.2.2 x86-64 one.
  for (int a = 0; a < kKindCount; ++a)
    for (int b = a + 1; b < kKindCount; ++b) {
      const auto ka = static_cast<TDeterministicCheckKind>(a);
      const auto kb = static_cast<TDeterministicCheckKind>(b);
      if (RouteFor(ka, Profile::kX64_322) == nullptr || RouteFor(kb, Profile::kX64_322) == nullptr) continue;
      EXPECT_EQ(RouteFor(ka, Profile::kX64_322) == RouteFor(kb, Profile::kX64_322),
                RouteFor(ka, Profile::kA64_322) == RouteFor(kb, Profile::kA64_322))
          << KindName(ka) << " and " << KindName(kb);
    }
}

// The two tables as docs/routes.md shows them, built from the registry.
[[maybe_unused]] std::string MarkdownTables() {
  std::ostringstream text;
  text << "| kind |";
  for (Profile p : kAllProfiles) text << " " << ProfileTitle(p) << " |";
  text << "\n|---|";
  for (int i = 0; i < kProfileCount; ++i) text << "---|";
  text << "\n";
  for (int k = 0; k < kKindCount; ++k) {
    const auto kind = static_cast<TDeterministicCheckKind>(k);
    text << "| " << k << " `" << KindName(kind) << "` |";
    for (Profile p : kAllProfiles) {
      const Route* route = RouteFor(kind, p);
      if (route == nullptr) {
        text << " – |";
      } else {
        text << " `" << route->name << "` |";
      }
    }
    text << "\n";
  }
  text << "\n| route | instructions |\n|---|---|\n";
  for (const Route& route : AllRoutes()) {
    text << "| `" << route.name << "` | " << route.instructions;
    if (!route.note.empty()) text << " (" << route.note << ")";
    text << " |\n";
  }
  return text.str();
}

// Windows trees run under Wine, where the source tree's path means nothing;
// the Linux trees read the same tables.
TEST(RouteRegistry, RoutesPageShowsTheTables) {
#if defined(_WIN32)
  GTEST_SKIP() << "checked by the Linux trees";
#else
  if constexpr (!kTargetI386) {
    std::ifstream file(VELMORA_SOURCE_DIR "/docs/routes.md");
    ASSERT_TRUE(file) << "cannot read docs/routes.md";
    std::stringstream whole;
    whole << file.rdbuf();
    const std::string page = whole.str();
    const std::string begin = "<!-- route-table -->\n";
    const std::string end = "<!-- /route-table -->";
    const size_t from = page.find(begin);
    const size_t to = page.find(end);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << "docs/routes.md has no route table markers";
    const std::string expected = MarkdownTables();
    if (page.substr(from + begin.size(), to - from - begin.size()) != expected) {
      std::ofstream("route-table.expected.md") << expected;
      ADD_FAILURE() << "docs/routes.md's route tables differ from the registry; the registry's text is in "
                       "route-table.expected.md (in the test's working folder), for between the markers";
    }
  } else {
    // A 32-bit build notes its emulated conversions; docs/routes.md shows the
    // x86-64 trees' text.
    GTEST_SKIP() << "checked by the x86-64 trees";
  }
#endif
}

}  // namespace
}  // namespace velmora
