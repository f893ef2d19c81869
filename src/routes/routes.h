// Every formula route of the five reference builds, one function each, all
// with the formula signature. A route is named for its instructions, not for
// a kind or a profile: kinds and profiles that run the same instructions share
// one function, and the profile tables (profile_tables.cpp) say which route a
// kind takes in which profile.
//
// Every x86 build holds every route: the x87 routes run in 64-bit mode too
// and the SSE2 routes in the i386 builds, so that the tools can set any two
// of them side by side in one binary. The x86 builds hold the 3.2.2-aarch64
// routes as exact emulations, under the names the aarch64 build gives its
// real instructions (a64_native_routes.h). An aarch64 build has only the
// portable routes of this header (the fused sine); it runs the SSE routes as
// exact emulations (x86_emulated_routes.h) and cannot run the x87 ones.
#pragma once

#include <cstdint>

namespace velmora::routes {

// The functions of route_list.inc, by their code: every x86 build holds them
// all (the A64 ones as exact emulations, a64_emulated_routes.cpp); an aarch64
// build holds the portable ones only. The x87 routes are in x87_routes.cpp,
// the scalar SSE and SSE2 ones in sse_routes.cpp, the packed ones in
// sse_packed_routes.cpp, the program's own sine in software_routes.cpp,
// LOCK XADD in integer_routes.cpp, the fused sine in a64_fused_routes.cpp.
#if !defined(VELMORA_TARGET_AARCH64)
#define VELMORA_DECLARE_X87(fn) VELMORA_DECLARE_ROUTE(fn)
#define VELMORA_DECLARE_X86_ESTIMATE(fn) VELMORA_DECLARE_ROUTE(fn)
#define VELMORA_DECLARE_X86(fn) VELMORA_DECLARE_ROUTE(fn)
#define VELMORA_DECLARE_A64(fn) VELMORA_DECLARE_ROUTE(fn)
#else
#define VELMORA_DECLARE_X87(fn)
#define VELMORA_DECLARE_X86_ESTIMATE(fn)
#define VELMORA_DECLARE_X86(fn)
#define VELMORA_DECLARE_A64(fn)
#endif
#define VELMORA_DECLARE_PORTABLE(fn) VELMORA_DECLARE_ROUTE(fn)
#include "routes/route_declarations.inc"

}  // namespace velmora::routes
