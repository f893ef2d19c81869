// Which reference build this program reproduces.
//
// The profile picks velmora's routes from the table in routes/ and the
// defaults of the tools. It is fixed when the program is compiled, in one
// place: build_identity.cpp, which each program's tree compiles once per
// profile (VELMORA_RELEASE_264 or VELMORA_RELEASE_322) and links into that
// profile's programs alone. Every other object is the same for both
// profiles of a target, so a tree builds it once; nothing is switched while
// the program runs.
#pragma once

#include "profile/build_target.h"
#include "profile/profile.h"

namespace velmora {

Profile BuildProfile();

}  // namespace velmora
