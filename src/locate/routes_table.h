// `routes` as a table: a row per kind and profile, the build's profile's
// rows marked with "*", then the routes no profile takes.
#pragma once

#include <string>

#include "locate/routes_listing.h"

namespace velmora::locate {

std::string RoutesTable(const RoutesListing& listing);

}  // namespace velmora::locate
