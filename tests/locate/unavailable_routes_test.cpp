// The routes an aarch64 build cannot run (the x87 ones and RSQRTPS): every
// command that would run one alone refuses with the route and the reason;
// a command over a whole profile leaves those kinds out, says so, and
// prints nothing for them; the routes table marks them. x86 builds run
// every route, so only the aarch64 tree has these cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locate/tool_run.h"

#if defined(VELMORA_TARGET_AARCH64)

namespace velmora::locate {
namespace {

using testing::ExpectRefused;
using testing::RefusedCase;
using testing::RunTool;
using testing::ToolRun;

const std::string kX87 = "x87: no aarch64 counterpart";
const std::string kRsqrtps = "the estimate's bits depend on the x86 processor model";

TEST(UnavailableRoutes, RunningOneAloneIsRefused) {
  const RefusedCase cases[] = {
      {{"diff", "dck_sqrt@2.6.4-i386", "dck_sqrt@3.2.2-x86-64"},
       "dck_sqrt@2.6.4-i386: route x87-sqrt cannot run in this build: " + kX87},
      {{"diff", "dck_sqrt", "dck_sqrt@x87-sqrt"}, "dck_sqrt@x87-sqrt: route x87-sqrt cannot run in this build: " + kX87},
      {{"diff", "dck_MultiplyByPi@2.6.4-x86-64", "dck_MultiplyByPi"},
       "dck_MultiplyByPi@2.6.4-x86-64: route sse2-mul-fldpi-double cannot run in this build: " + kX87},
      {{"diff", "dck_sse_rsqrtps@3.2.2-i386", "dck_sse_rsqrtps"},
       "dck_sse_rsqrtps@3.2.2-i386: route sse-packed-rsqrt cannot run in this build: " + kRsqrtps},
      {{"dump", "2.6.4-i386", "--batch", "dck_round:0:127:0"},
       "dck_round in profile 2.6.4-i386: route x87-round-fistp cannot run in this build: " + kX87},
      {{"fingerprint", "3.2.2-i386", "--kinds", "dck_sqrt,dck_trunc"},
       "dck_trunc in profile 3.2.2-i386: route x87-trunc-fisttp cannot run in this build: " + kX87},
      {{"fingerprint", "2.6.4-x86-64", "--slice", "dck_sin:0:127"},
       "dck_sin in profile 2.6.4-x86-64: route x87-sin-double cannot run in this build: " + kX87},
  };
  ExpectRefused(cases);
}

// Stopped at once: what is written before the walk is all there is, and a
// left-out kind's line comes first.
TEST(UnavailableRoutes, AWholeProfileLeavesThemOutAndSaysSo) {
  const std::string sinLine =
      "velmora-locate: dck_sin left out: route x87-sin-double cannot run in this build: " + kX87 + "\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"sums", "2.6.4-x86-64"}, sinLine + "velmora-locate: interrupted; stopped after 0 of 14 checks\n"},
      {{"fingerprint", "2.6.4-x86-64"}, sinLine + "velmora-locate: interrupted; stopped before the end\n"},
      {{"diff", "--profiles", "2.6.4-x86-64", "3.2.2-aarch64"}, sinLine + "velmora-locate: interrupted; stopped before the end\n"},
  };
  LocateHost host;
  host.stopRequested = [] { return StopReason::kInterrupt; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ToolRun run = RunTool(c.args, host);
    EXPECT_EQ(run.status, kExitInterrupted);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out.find("dck_sin"), std::string::npos) << run.out;
  }
}

// 2.6.4-i386 runs most kinds on the x87: each is named once, in run order.
TEST(UnavailableRoutes, EveryX87KindOfAProfileIsNamed) {
  LocateHost host;
  host.stopRequested = [] { return StopReason::kInterrupt; };
  const ToolRun run = RunTool({"sums", "2.6.4-i386"}, host);
  std::string expected;
  for (const auto& [kind, route] : std::vector<std::pair<std::string, std::string>>{
           {"dck_round", "x87-round-fistp"},
           {"dck_trunc", "x87-trunc-fistp-toward-zero"},
           {"dck_frac", "x87-frac-frndint"},
           {"dck_sin", "x87-sin-single"},
           {"dck_bd_sin", "quick-sin-x87-frac"},
           {"dck_tricky_sin", "quick-sin-fistp-toward-zero"},
           {"dck_mulPiConst", "x87-mul-pi-extended"},
           {"dck_sqrt", "x87-sqrt"},
           {"dck_one_div_sqrt", "x87-one-div-sqrt"}})
    expected += "velmora-locate: " + kind + " left out: route " + route + " cannot run in this build: " + kX87 + "\n";
  expected += "velmora-locate: dck_sse_rsqrtps left out: route sse-packed-rsqrt cannot run in this build: " + kRsqrtps + "\n";
  EXPECT_TRUE(run.err.starts_with(expected)) << run.err;
}

TEST(UnavailableRoutes, TheRoutesTableMarksThem) {
  const ToolRun run = RunTool({"routes"});
  ASSERT_EQ(run.status, kExitSame);
  for (const auto& [row, mark] : std::vector<std::pair<std::string, std::string>>{
           {"x87-sqrt                     x87: FLD, FSQRT, FSTP", " [cannot run in this build: " + kX87 + "]"},
           {"sse-packed-rsqrt             SSE, four lanes: MOVAPS, RSQRTPS, MOVAPS",
            " [the estimate's bits depend on the processor model] [cannot run in this build: " + kRsqrtps + "]"}}) {
    EXPECT_NE(run.out.find(row + mark + "\n"), std::string::npos) << row;
  }
  // The emulated and the A64 routes run here.
  EXPECT_NE(run.out.find("sse-sqrt                     SSE: SQRTSS\n"), std::string::npos);
  EXPECT_NE(run.out.find("a64-sqrt                     A64: FSQRT (single)\n"), std::string::npos);
}

}  // namespace
}  // namespace velmora::locate

#endif
