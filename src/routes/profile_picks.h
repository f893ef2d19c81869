// The shape of the profile tables and the checks they must pass when they
// are compiled: one row per kind, one pick per profile in each row, and each
// pick a route made for the row's kind. profile_tables.cpp holds the real
// table and asserts these checks on it; the tests hold them to wrong tables.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "catalogue/catalogue.h"
#include "profile/profile.h"

namespace velmora::profile_picks {

// A set of kinds, one bit per ordinal.
using KindSet = uint32_t;
static_assert(kKindCount <= 32, "a KindSet holds one bit per kind");

template <class... Kinds>
constexpr KindSet KindsOf(Kinds... kinds) {
  return (KindSet{0} | ... | (KindSet{1} << static_cast<int>(kinds)));
}
constexpr bool Has(KindSet set, int kind) { return (set >> kind & 1u) != 0; }

// The pick of a reference build that has no formula for the kind.
inline constexpr int kNoFormula = -1;

// One profile's route for a kind: an index into the route list, or
// kNoFormula. It has no default on purpose: a row that leaves a profile out
// must not compile, where a plain integer would quietly take route 0. Not
// explicit, so that the table can write bare route names.
struct Pick {
  int route;
  constexpr Pick(int index) : route(index) {}
};

// Designated in the rows (.x64_322 = ...), so that the compiler holds the
// profiles' order and no row can swap two columns.
struct Picks {
  Pick x64_322;
  Pick x64_264;
  Pick i386_322;
  Pick i386_264;
  Pick a64_322;
};

struct KindRow {
  TDeterministicCheckKind kind;
  Picks picks;
};

constexpr int PickFor(const Picks& picks, Profile profile) {
  switch (profile) {
    case Profile::kX64_322: return picks.x64_322.route;
    case Profile::kX64_264: return picks.x64_264.route;
    case Profile::kI386_322: return picks.i386_322.route;
    case Profile::kI386_264: return picks.i386_264.route;
    case Profile::kA64_322: return picks.a64_322.route;
  }
  return kNoFormula;
}

// Every kind has exactly one row: none left out, none twice.
constexpr bool EachKindHasOneRow(std::span<const KindRow> rows) {
  for (int kind = 0; kind < kKindCount; ++kind) {
    int seen = 0;
    for (const KindRow& row : rows) seen += row.kind == kind ? 1 : 0;
    if (seen != 1) return false;
  }
  return rows.size() == static_cast<size_t>(kKindCount);
}

// Every pick is kNoFormula or a route of the list made for the row's kind:
// a route made for another kind would walk inputs it was never made for, or
// have its integers read as floats.
constexpr bool EachPickIsMadeForItsKind(std::span<const KindRow> rows, std::span<const KindSet> madeFor) {
  for (const KindRow& row : rows)
    for (Profile p : kAllProfiles) {
      const int route = PickFor(row.picks, p);
      if (route == kNoFormula) continue;
      if (route < 0 || static_cast<size_t>(route) >= madeFor.size()) return false;
      if (!Has(madeFor[route], row.kind)) return false;
    }
  return true;
}

// Each route is made for some kind, and a route some profile takes is taken
// for every kind it is made for: a kind that no profile takes it for would be
// a stale claim nothing holds it to. A route no profile takes at all (the
// fused sine) is made for the kind whose formula it computes.
constexpr bool EachRouteIsTakenForWhatItIsMadeFor(std::span<const KindRow> rows, std::span<const KindSet> madeFor) {
  for (size_t route = 0; route < madeFor.size(); ++route) {
    KindSet taken = 0;
    for (const KindRow& row : rows)
      for (Profile p : kAllProfiles)
        if (PickFor(row.picks, p) == static_cast<int>(route)) taken |= KindsOf(row.kind);
    if (madeFor[route] == 0 || (taken != 0 && taken != madeFor[route])) return false;
  }
  return true;
}

// Over anything whose elements have a name: the registry's rows.
template <class Named>
constexpr bool NamesAreDistinct(std::span<const Named> items) {
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      if (items[i].name == items[j].name) return false;
  return true;
}

}  // namespace velmora::profile_picks
