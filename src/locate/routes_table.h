// `routes`: the route registry as a table, every kind in every profile.
#pragma once

#include <string>

#include "profile/profile.h"

namespace velmora::locate {

// One row per kind and profile, kinds by ordinal, profiles in the registry's
// order; the rows of `ownProfile` are marked with "*".
std::string RoutesTable(Profile ownProfile);

}  // namespace velmora::locate
