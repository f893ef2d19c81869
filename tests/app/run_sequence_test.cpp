// The whole course of a run, byte for byte, with a fast injected clock and a
// check runner that only names its kind; and the floating-point words in
// force for the calibration and for the first check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_sequence.h"
#include "catalogue/catalogue.h"
#include "clock/cycle_clock.h"
#include "output/console.h"
#include "profile/build_identity.h"
#include "profile/fp_env.h"
#include "support/clock_block_text.h"
#include "support/float_words.h"
#include "support/held_trap_enables.h"
#include "support/recording_sink.h"

namespace velmora {
namespace {

using testing::FloatWords;
using testing::RecordingSink;

struct RunLog {
  uint64_t counter = 0;
  uint32_t tick = 0;
  std::vector<TDeterministicCheckKind> kinds;
  bool calibrationWordsRead = false;
  FloatWords inCalibration;
  FloatWords atFirstCheck;
};
RunLog g_run;

// 2.904 GHz against 1 ms ticks: the calibration takes a few thousand readings.
uint64_t FastCounter() {
  if (!g_run.calibrationWordsRead) {
    g_run.calibrationWordsRead = true;
    g_run.inCalibration = testing::ReadFloatWords();
  }
  return g_run.counter += 2904000;
}
uint32_t FastTick() { return g_run.tick++; }
bool Succeeds() { return true; }

uint64_t StatesNoRate() { return 0; }

// Measured as on x86, whatever the target: the clock block below is the
// 2.904 GHz one.
constexpr ClockSources kFastClock = {FastCounter, FastTick, Succeeds, Succeeds, Succeeds, Succeeds, StatesNoRate,
                                     1000000000u};

void StubCheck(Console& console, TDeterministicCheckKind kind) {
  if (g_run.kinds.empty()) {
    g_run.atFirstCheck = testing::ReadFloatWords();
  }
  g_run.kinds.push_back(kind);
  console.WriteLine({"check ", KindName(kind)});
}

// The run under the start-up words, as the program has them; the test
// process's own words are put back afterwards.
class RunSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_run = RunLog();
    savedClock_ = Clock();
    savedWords_ = testing::ReadFloatWords();
    LoadStartupFloatWords();
    RunSequence(console_, kFastClock, StubCheck);
    testing::LoadFloatWords(savedWords_);
  }
  void TearDown() override { Clock() = savedClock_; }

  RecordingSink sink_;
  Console console_{sink_};

 private:
  ClockState savedClock_;
  FloatWords savedWords_;
};

TEST_F(RunSequenceTest, WholeOutputByteForByte) {
  const std::string rule(41, '-');
  std::string expected = "\r\n";
  expected += std::string("Velmora, built using ") + ToolchainRelease() + " for " + TargetOS() + " " +
              TargetCPU() + "\r\n";
  expected += std::string(NoticeLine()) + "\r\n";
  expected += "This program calculates md5 checksums over the entire float range\r\n";
  expected += "  (4 billion something calculations per formula) to test\r\n";
  expected += std::string("  if reproducibility is possible using ") + ToolchainFamily() + "\r\n";
  expected += rule + "\r\n";
  expected += test::kClockBlockAllOk2904MHz;
  expected += rule + "\r\n";
  expected += "\r\n";
  for (const char* name : {"dck_round", "dck_trunc", "dck_frac", "dck_sin", "dck_bd_sin", "dck_tricky_sin",
                           "dck_mul", "dck_mulWTypecast", "dck_mulPiConst", "dck_mulPiConstWTypecast",
                           "dck_one_div_x", "dck_sqrt", "dck_one_div_sqrt", "dck_sse_one_div_sqrt",
                           "dck_sse_rsqrtps"}) {
    expected += std::string("check ") + name + "\r\n";
  }
  expected += "\r\n";
  expected += "Press Enter to close.\r\n";
  EXPECT_EQ(sink_.Text(), expected);
}

TEST_F(RunSequenceTest, RunsTheFifteenKindsInOrder) {
  const std::vector<TDeterministicCheckKind> expected = {
      dck_round,      dck_trunc,        dck_frac,         dck_sin,
      dck_bd_sin,     dck_tricky_sin,   dck_mul,          dck_mulWTypecast,
      dck_mulPiConst, dck_mulPiConstWTypecast, dck_one_div_x, dck_sqrt,
      dck_one_div_sqrt, dck_sse_one_div_sqrt, dck_sse_rsqrtps};
  EXPECT_EQ(g_run.kinds, expected);
}

// The calibration runs under the start-up words; every exception is masked
// by the time the first check starts, and only the masks changed.
TEST_F(RunSequenceTest, ExceptionsMaskedAfterTheCalibrationAndBeforeTheFirstCheck) {
  ASSERT_TRUE(g_run.calibrationWordsRead);
#if defined(VELMORA_TARGET_AARCH64)
  // The trap enables IOE DZE OFE, as far as this core keeps them, then none.
  EXPECT_EQ(g_run.inCalibration.fpcr, 0x0700u & testing::HeldTrapEnables());
  EXPECT_EQ(g_run.atFirstCheck.fpcr, 0u);
#else
  using testing::X87Word;
  EXPECT_EQ(X87Word(g_run.inCalibration.x87), 0x1332);
  EXPECT_EQ(g_run.inCalibration.mxcsr & ~0x3Fu, 0x1900u);
  EXPECT_EQ(X87Word(g_run.atFirstCheck.x87), 0x133F);
  EXPECT_EQ(g_run.atFirstCheck.mxcsr & ~0x3Fu, 0x1F80u);
#endif
}

}  // namespace
}  // namespace velmora
