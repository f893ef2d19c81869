// sums --json: one JSON document with each kind of the run list, its route
// in the profile, its checksum and the seconds its check took.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "engines/sums_engine.h"
#include "profile/profile.h"

namespace velmora::locate {

// The checksum of a check's block as velmora's runner writes it ("..md5
// checksum = " and 32 hexadecimal digits), or empty when it has none (a kind
// without a route in the profile).
std::string_view BlockChecksum(std::string_view block);

// `blocks` one per kind, in the order of `kinds` (a complete run's).
std::string SumsJson(Profile profile, unsigned workers, std::span<const TDeterministicCheckKind> kinds,
                     std::span<const SumsBlock> blocks);

}  // namespace velmora::locate
