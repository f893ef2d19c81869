// The route registry: every route of the five reference builds with its name
// and instructions (route_list.inc), and which route each profile takes for
// each kind (profile_tables.cpp). The tools list it and run any route;
// `velmora` reads only its own profile's column, through Formula().
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "profile/profile.h"
#include "routes/formula.h"

namespace velmora {

struct Route {
  std::string_view name;          // "x87-sin-single"
  std::string_view instructions;  // one line: "x87: FLD (single), FSIN, FSTP (single)"
  // nullptr where this build cannot run the route (see `unavailable`).
  FormulaFn formula;
  // What a user must know beyond the instructions, or empty: an instruction
  // some processors lack, bits that depend on the processor model.
  std::string_view note;
  // The same instructions give different bits on different processor
  // models (FSIN, the RSQRTPS estimate): outputs of this route agree only
  // when they come from one processor model.
  bool bitsDependOnProcessor = false;
  // Why this build cannot run the route, or empty. An aarch64 build has no
  // x87 unit and no x86 estimate to stand in for: those routes stay listed
  // (a profile's column still names them) but have no formula.
  std::string_view unavailable = {};

  bool available() const { return formula != nullptr; }
};

// Every route, each once, in the order of the registry.
std::span<const Route> AllRoutes();

// The route the profile's reference build takes for the kind; nullptr where
// that build has no formula for it.
const Route* RouteFor(TDeterministicCheckKind kind, Profile profile);

// "route R cannot run in this build: REASON", for a refusal.
std::string UnavailableText(const Route& route);

// nullptr for a name that is not a route's.
const Route* RouteNamed(std::string_view name);

// Whether some profile takes the route for the kind; for any kind. The
// fused routes are in no profile's column.
bool TakenForKind(const Route& route, TDeterministicCheckKind kind);
bool TakenByAnyProfile(const Route& route);

// Whether the route computes the kind's formula, as route_list.inc says: the
// kinds some profile takes it for, or for a route no profile takes (a fused
// one) the kind whose formula it does another way. Its results are of that
// kind's walk and type.
bool MadeForKind(const Route& route, TDeterministicCheckKind kind);

}  // namespace velmora
