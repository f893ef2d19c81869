#include "profile/profile.h"

namespace velmora {
namespace {

struct Names {
  std::string_view name;
  std::string_view title;
  const char* notice;
};
constexpr Names kNames[kProfileCount] = {
    {"3.2.2-x86-64", "3.2.2 x86-64", "Arithmetic follows the 3.2.2 x86-64 reference build"},
    {"2.6.4-x86-64", "2.6.4 x86-64", "Arithmetic follows the 2.6.4 x86-64 reference build"},
    {"3.2.2-i386", "3.2.2 i386", "Arithmetic follows the 3.2.2 i386 reference build"},
    {"2.6.4-i386", "2.6.4 i386", "Arithmetic follows the 2.6.4 i386 reference build"},
};

}  // namespace

std::string_view ProfileName(Profile p) { return kNames[static_cast<int>(p)].name; }
std::string_view ProfileTitle(Profile p) { return kNames[static_cast<int>(p)].title; }
const char* NoticeLineOf(Profile p) { return kNames[static_cast<int>(p)].notice; }

std::optional<Profile> ProfileFromName(std::string_view name) {
  for (Profile p : kAllProfiles)
    if (ProfileName(p) == name) return p;
  return std::nullopt;
}

std::optional<Profile> ProfileFrom(std::string_view release, std::string_view target) {
  for (Profile p : kAllProfiles)
    if (ReleaseName(p) == release && TargetName(p) == target) return p;
  return std::nullopt;
}

bool IsKnownRelease(std::string_view release) { return release == "2.6.4" || release == "3.2.2"; }
bool IsKnownTarget(std::string_view target) { return target == "x86-64" || target == "i386"; }

}  // namespace velmora
