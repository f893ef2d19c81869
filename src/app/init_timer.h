// The clock block of the banner: each set-up step of the calibration with
// its "Ok" or "FAIL", then the counter's rate and resolution.
#pragma once

namespace velmora {

class Console;
struct ClockSources;

// Calibrates the clock and writes the seven-line clock block.
void InitTimer(Console& console, const ClockSources& sources);
void InitTimer(Console& console);

}  // namespace velmora
