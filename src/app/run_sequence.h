// The program's fixed course: banner, clock block, the fifteen checks, prompt.
#pragma once

namespace velmora {

class Console;
struct ClockSources;

// Everything up to and including the prompt line; the caller does the read.
void RunSequence(Console& console, const ClockSources& clock);

}  // namespace velmora
