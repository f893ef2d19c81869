// The 3.2.2-aarch64 routes on the real A64 instructions (a64_native_routes.cpp,
// compiled for aarch64 only): the same names as their portable emulations in
// velmora::routes, which every x86 build holds, and the same steps in the same
// order as the 3.2.2 x86-64 route each one mirrors. Each function has the
// formula signature of routes/formula.h.
#pragma once

#include <cstdint>

namespace velmora::routes::a64_native {

// The routes of code A64 in route_list.inc.
#define VELMORA_DECLARE_X87(fn)
#define VELMORA_DECLARE_X86_ESTIMATE(fn)
#define VELMORA_DECLARE_X86(fn)
#define VELMORA_DECLARE_A64(fn) VELMORA_DECLARE_ROUTE(fn)
#define VELMORA_DECLARE_PORTABLE(fn)
#include "routes/route_declarations.inc"

// One lane of FRSQRTE and of FRECPE (single), bits in and out, under the
// floating-point control register as Linux leaves it.
uint32_t Frsqrte(uint32_t bits);
uint32_t Frecpe(uint32_t bits);

}  // namespace velmora::routes::a64_native
