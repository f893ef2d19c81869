// `routes --json`: the routes table as one JSON document. docs/locate.md
// lists the fields.
#pragma once

#include <string>

#include "locate/routes_listing.h"

namespace velmora::locate {

std::string RoutesJson(const RoutesListing& listing);

}  // namespace velmora::locate
