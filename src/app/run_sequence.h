// The program's fixed course: banner, clock block, the fifteen checks, prompt.
#pragma once

#include "catalogue/catalogue.h"

namespace velmora {

class Console;
struct ClockSources;

using CheckRunnerFn = void (*)(Console& console, TDeterministicCheckKind kind);

// Everything up to and including the prompt line; the caller does the read.
// `runCheck` is RunCheck in the program; the tests put a quick one in.
void RunSequence(Console& console, const ClockSources& clock, CheckRunnerFn runCheck);
void RunSequence(Console& console, const ClockSources& clock);

}  // namespace velmora
