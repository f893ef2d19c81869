// The reference build an output reproduces, as its notice line names it
// ("Arithmetic follows the 3.2.2 x86-64 reference build").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "profile/profile.h"

namespace velmora::compare {

struct Profile {
  std::string release;  // "2.6.4" or "3.2.2"
  std::string target;   // "x86-64" or "i386"
  bool operator==(const Profile&) const = default;
};

using velmora::IsKnownRelease;
using velmora::IsKnownTarget;

// The first "<release> <target>" pair of known values among the words of the
// line; none when the line names no profile.
std::optional<Profile> ProfileFromNotice(std::string_view notice);

}  // namespace velmora::compare
