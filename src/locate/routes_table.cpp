#include "locate/routes_table.h"

#include "catalogue/catalogue.h"
#include "routes/route_registry.h"

namespace velmora::locate {
namespace {

void Cell(std::string& line, std::string_view text, size_t width) {
  line += text;
  line.append(text.size() < width ? width - text.size() : 1, ' ');
}

// The instructions, the note, and why this build cannot run the route.
std::string RouteDescription(const Route& route) {
  std::string text(route.instructions);
  if (!route.note.empty()) text += " [" + std::string(route.note) + "]";
  if (!route.available()) text += " [cannot run in this build: " + std::string(route.unavailable) + "]";
  return text;
}

}  // namespace

std::string RoutesTable(Profile ownProfile) {
  size_t routeWidth = 6;
  // The table's own routes only: a longer fused name below must not widen
  // every row of it.
  for (const Route& route : AllRoutes())
    if (TakenByAnyProfile(route) && route.name.size() + 2 > routeWidth) routeWidth = route.name.size() + 2;

  std::string text;
  Cell(text, "kind", 25);
  Cell(text, "profile", 15);
  Cell(text, "route", routeWidth);
  text += "instructions\n";
  for (int k = 0; k < kKindCount; ++k) {
    const auto kind = static_cast<TDeterministicCheckKind>(k);
    for (Profile profile : kAllProfiles) {
      std::string line;
      Cell(line, KindName(kind), 25);
      std::string name(ProfileName(profile));
      if (profile == ownProfile) name += '*';
      Cell(line, name, 15);
      const Route* route = RouteFor(kind, profile);
      if (route == nullptr) {
        Cell(line, "-", routeWidth);
        line += "no formula in this profile";
      } else {
        Cell(line, route->name, routeWidth);
        line += RouteDescription(*route);
      }
      text += line + "\n";
    }
  }
  text += "* this build's profile, " + std::string(ProfileName(ownProfile)) + ": the routes velmora itself takes\n";
  // The fused routes are in no row above; without this list nothing would
  // show a user their names.
  std::string untaken;
  for (const Route& route : AllRoutes()) {
    if (TakenByAnyProfile(route)) continue;
    std::string line;
    Cell(line, route.name, route.name.size() + 2);
    line += RouteDescription(route);
    untaken += line + "\n";
  }
  if (!untaken.empty())
    text += "\nroutes no profile takes, for diff KIND@ROUTE:\n" + untaken;
  return text;
}

}  // namespace velmora::locate
