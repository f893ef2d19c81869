#include "profile/build_identity.h"

#include "platform/platform.h"
#include "profile/build_profile.h"

// The one object compiled per profile: a program's profile is the one whose
// copy of this file it links.
#if defined(VELMORA_RELEASE_264) == defined(VELMORA_RELEASE_322)
#error "exactly one of VELMORA_RELEASE_264 and VELMORA_RELEASE_322 must be defined"
#endif
#if defined(VELMORA_RELEASE_264) && defined(VELMORA_TARGET_AARCH64)
#error "the aarch64 target has only the 3.2.2 release"
#endif

#define VELMORA_STR2(x) #x
#define VELMORA_STR(x) VELMORA_STR2(x)

namespace velmora {

namespace {

#if defined(VELMORA_RELEASE_264) && defined(VELMORA_TARGET_I386)
constexpr Profile kThisProfile = Profile::kI386_264;
#elif defined(VELMORA_RELEASE_264)
constexpr Profile kThisProfile = Profile::kX64_264;
#elif defined(VELMORA_TARGET_I386)
constexpr Profile kThisProfile = Profile::kI386_322;
#elif defined(VELMORA_TARGET_AARCH64)
constexpr Profile kThisProfile = Profile::kA64_322;
#else
constexpr Profile kThisProfile = Profile::kX64_322;
#endif
static_assert(IsTargetI386(kThisProfile) == kTargetI386 && IsTargetAarch64(kThisProfile) == kTargetAarch64);

}  // namespace

Profile BuildProfile() { return kThisProfile; }

const char* ToolchainFamily() {
#if defined(__clang__)
  return "Clang";
#elif defined(__GNUC__)
  return "GCC";
#else
  return "unknown";
#endif
}

const char* ToolchainRelease() {
#if defined(__clang__)
  return VELMORA_STR(__clang_major__) "." VELMORA_STR(__clang_minor__) "." VELMORA_STR(__clang_patchlevel__);
#elif defined(__GNUC__)
  return VELMORA_STR(__GNUC__) "." VELMORA_STR(__GNUC_MINOR__) "." VELMORA_STR(__GNUC_PATCHLEVEL__);
#else
  return "unknown";
#endif
}

const char* TargetOS() { return platform::TargetOSName(); }

const char* TargetCPU() { return kTargetI386 ? "i386" : kTargetAarch64 ? "aarch64" : "x86_64"; }

const char* NoticeLine() { return NoticeLineOf(kThisProfile); }

std::string BuildLine(std::string_view program) {
  std::string line(program);
  for (const char* piece : {", built using ", ToolchainRelease(), " for ", TargetOS(), " ", TargetCPU()}) line += piece;
  return line;
}

std::string VersionLine(std::string_view program) {
  std::string line(program);
  for (const char* piece : {" ", VELMORA_VERSION, " (", VELMORA_PACKAGE, ")"}) line += piece;
  return line + BuildLine("");  // BuildLine of no name: ", built using ..."
}

}  // namespace velmora
