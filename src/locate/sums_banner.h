// The lines sums writes before its checks: velmora's banner, so that
// velmora-compare reads a sums output as a run of velmora. The build line is
// velmora's with the program named after it, the notice line names the
// chosen profile, and the clock block says how the clock was calibrated.
#pragma once

#include <functional>

#include "profile/profile.h"

namespace velmora {
class Console;
}

namespace velmora::locate {

// `calibrate` runs between "Measuring TSC frequency... " and its "Ok", and
// leaves the clock state calibrated.
void WriteSumsBanner(Console& console, Profile profile, unsigned workers, const std::function<void()>& calibrate);

}  // namespace velmora::locate
