// `routes`: the route registry as plain values, every kind in every
// profile, for the table (routes_table.h) and the JSON document
// (routes_json.h) to render.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "profile/profile.h"

namespace velmora::locate {

struct ListedRoute {
  std::string name;
  std::string instructions;
  std::string note;         // empty: none
  std::string unavailable;  // why this build cannot run it; empty: it can
};

struct RouteRow {
  TDeterministicCheckKind kind{};
  Profile profile{};
  std::optional<ListedRoute> route;  // none: no formula in this profile
};

struct RoutesListing {
  Profile buildProfile{};  // its rows are the routes velmora itself takes
  std::vector<RouteRow> rows;  // kinds by ordinal, profiles in the registry's order
  // The fused routes, which no row names: diff KIND@ROUTE takes them.
  std::vector<ListedRoute> untaken;
};

RoutesListing ListRoutes(Profile buildProfile);

}  // namespace velmora::locate
