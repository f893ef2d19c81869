// The SSE, SSE2 and LOCK XADD routes of routes.h in portable C++, for a build
// that has no x86 unit (aarch64): the same names and signatures, the same
// steps in the same order, each step one IEEE operation rounded to nearest,
// with x86's rules written out where the target's differ (the NaN an
// operation makes, which NaN operand wins, the integer indefinite of a
// conversion that cannot be done). Every x86 unit test holds each one equal
// to the real route; the x87 routes and RSQRTPS have no counterpart here.
#pragma once

#include <cstdint>

namespace velmora::routes::x86_emulated {

// The routes of code X86 in route_list.inc.
#define VELMORA_DECLARE_X87(fn)
#define VELMORA_DECLARE_X86_ESTIMATE(fn)
#define VELMORA_DECLARE_X86(fn) VELMORA_DECLARE_ROUTE(fn)
#define VELMORA_DECLARE_A64(fn)
#define VELMORA_DECLARE_PORTABLE(fn)
#include "routes/route_declarations.inc"

}  // namespace velmora::routes::x86_emulated
