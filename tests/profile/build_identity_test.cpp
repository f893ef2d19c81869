// The build line's parts: the compiler, the system and processor built for
// (as the build system names them, not as the code guesses them), and the
// notice line naming this build's profile.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "profile/build_identity.h"
#include "profile/build_profile.h"

namespace velmora {
namespace {

TEST(BuildIdentity, NamesTheCompilerTargetAndProfile) {
  EXPECT_STREQ(ToolchainFamily(), "GCC");
  EXPECT_TRUE(std::regex_match(ToolchainRelease(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << ToolchainRelease();
  EXPECT_STREQ(TargetOS(), VELMORA_EXPECTED_TARGET_OS);
  EXPECT_STREQ(TargetCPU(), VELMORA_EXPECTED_TARGET_CPU);
  const std::string notice = NoticeLine();
  EXPECT_NE(notice.find(ReleaseName(BuildProfile())), std::string::npos) << notice;
  EXPECT_NE(notice.find(TargetName(BuildProfile())), std::string::npos) << notice;
}

}  // namespace
}  // namespace velmora
