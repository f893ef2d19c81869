// The cycle-counter clock: the single-precision elapsed time and its clamp,
// the tick seconds, the calibration loop's two exit conditions and the block
// InitTimer prints, all with injected counter and tick readings.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "app/init_timer.h"
#include "clock/cycle_clock.h"
#include "output/console.h"
#include "profile/build_target.h"
#include "support/clock_block_text.h"
#include "support/recording_sink.h"

namespace velmora {
namespace {

using testing::RecordingSink;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Every reading advances by a fixed step; the log keeps the order of reads
// ('c' counter, 't' tick count).
struct FakeMachine {
  uint64_t counter = 0;
  int64_t counterStep = 0;
  uint32_t tick = 0;
  uint32_t tickStep = 0;
  uint64_t statedRate = 0;
  int counterReads = 0;
  int tickReads = 0;
  std::string log;
  bool beginOk = true, endOk = true, raiseOk = true, restoreOk = true;
  int beginCalls = 0, endCalls = 0, raiseCalls = 0, restoreCalls = 0;
  RecordingSink* sink = nullptr;
  std::string textAtBegin, textAtRaise, textAtRestore, textAtEnd;
};
FakeMachine g_machine;

std::string SinkText() { return g_machine.sink != nullptr ? g_machine.sink->Text() : std::string(); }

uint64_t FakeCounter() {
  ++g_machine.counterReads;
  g_machine.log += 'c';
  const uint64_t value = g_machine.counter;
  g_machine.counter += static_cast<uint64_t>(g_machine.counterStep);
  return value;
}
uint32_t FakeTick() {
  ++g_machine.tickReads;
  g_machine.log += 't';
  const uint32_t value = g_machine.tick;
  g_machine.tick += g_machine.tickStep;
  return value;
}
uint64_t FakeStatedRate() { return g_machine.statedRate; }
bool FakeBegin() {
  ++g_machine.beginCalls;
  g_machine.textAtBegin = SinkText();
  return g_machine.beginOk;
}
bool FakeEnd() {
  ++g_machine.endCalls;
  g_machine.textAtEnd = SinkText();
  return g_machine.endOk;
}
bool FakeRaise() {
  ++g_machine.raiseCalls;
  g_machine.textAtRaise = SinkText();
  return g_machine.raiseOk;
}
bool FakeRestore() {
  ++g_machine.restoreCalls;
  g_machine.textAtRestore = SinkText();
  return g_machine.restoreOk;
}

// x86's measurement: no stated rate, 1e9 counts.
constexpr ClockSources kFakeSources = {FakeCounter, FakeTick,    FakeBegin,      FakeEnd,
                                       FakeRaise,   FakeRestore, FakeStatedRate, 1000000000u};

// The clock state is process-wide; every test leaves it as it found it.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Clock();
    g_machine = FakeMachine();
  }
  void TearDown() override { Clock() = saved_; }

 private:
  ClockState saved_;
};

TEST_F(ClockTest, MicrosecondsBetweenIsASingleProductAndNeverNegative) {
  Clock().MicrosecondsPerCycle = static_cast<float>(1e6 / 3e9);
  ASSERT_EQ(Bits(Clock().MicrosecondsPerCycle), 0x39AEC33Eu);
  struct Case {
    uint64_t stamp;
    uint64_t now;
    uint32_t expected;
  };
  constexpr Case cases[] = {
      {0, 3000000, 0x447A0000 /* 1000 us */},
      {5, 3000006, 0x447A0005 /* 1000.0003 */},
      // The cycle count is rounded to single first (16777217 -> 16777216);
      // a product in double would give 0x45AEC33F and 0x45AEC340.
      {1000, 1000 + 16777217, 0x45AEC33E /* 5592.4053 */},
      {0, 16777219, 0x45AEC341 /* 5592.4067 */},
      {7, 7, 0x00000000 /* equal: 0 */},
      {3000001, 3000000, 0x00000000 /* stamp ahead of the counter: 0 */},
      {UINT64_MAX, 0, 0x00000000 /* not a wrapped, huge time */},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(MicrosecondsBetween(c.stamp, c.now)), c.expected) << c.stamp << " to " << c.now;
  }
}

TEST_F(ClockTest, MicrosecondsSinceAStampAheadOfTheCounterIsZero) {
  Clock().MicrosecondsPerCycle = 1.0f;
  EXPECT_EQ(MicrosecondsSince(ReadCycleCounter() + (uint64_t{1} << 60)), 0.0f);
  EXPECT_GE(MicrosecondsSince(ReadCycleCounter()), 0.0f);
}

TEST_F(ClockTest, TickSecondsIsASingleQuotientAcrossTheTickWrap) {
  struct Case {
    uint32_t base;
    uint32_t tick;
    uint32_t expected;
  };
  constexpr Case cases[] = {
      {1000, 3001, 0x40001062 /* 2.001 in single */},
      {0xFFFFFF00u, 0x00000100u, 0x3F03126F /* 512 ms across the wrap */},
      {0xFFFFFFFFu, 0x000007CFu, 0x40000000 /* 2000 ms across the wrap */},
      {0, 16777217, 0x4683126F /* ms rounded to single first: 16777.217 */},
      {5, 5, 0x00000000},
  };
  for (const Case& c : cases) {
    Clock().TickBase = static_cast<int64_t>(c.base);
    g_machine.tick = c.tick;
    const double seconds = TickSeconds(kFakeSources);
    EXPECT_EQ(static_cast<double>(static_cast<float>(seconds)), seconds) << "not a single";
    EXPECT_EQ(Bits(static_cast<float>(seconds)), c.expected) << c.base << " to " << c.tick;
  }
}

// The loop leaves only when more than 1e9 cycles AND more than 2.0 s of tick
// time have passed. Each case pins how many readings that takes.
TEST_F(ClockTest, CalibrationNeedsBothExitConditions) {
  struct Case {
    const char* name;
    uint64_t counterStart;
    int64_t counterStep;  // cycles per counter reading
    uint32_t tickStep;    // ms per tick reading
    int tickReads;
    int counterReads;
  };
  constexpr Case cases[] = {
      // 1e9 cycles at once, but b = 2.000 s exactly is not enough: 2001 loop
      // turns, plus the reading of a.
      {"fast counter waits for the ticks", 0, 1000000000, 1, 2002, 2002},
      // 3 s after three turns, but exactly 1e9 cycles (turn 1000) is not
      // enough either: 1001 turns.
      {"slow counter waits for the cycles", 0, 1000000, 1000, 1002, 1002},
      // A counter running backwards passes the cycle test at once.
      {"backwards counter", 1u << 30, -1, 1, 2002, 2002},
  };
  for (const Case& c : cases) {
    g_machine = FakeMachine();
    g_machine.counter = c.counterStart;
    g_machine.counterStep = c.counterStep;
    g_machine.tickStep = c.tickStep;
    Clock().TickBase = 0;
    MeasureCycleFrequency(kFakeSources);
    EXPECT_EQ(g_machine.tickReads, c.tickReads) << c.name;
    EXPECT_EQ(g_machine.counterReads, c.counterReads) << c.name;
  }
}

// a from the ticks, then the start stamp, then each turn reads the counter
// before the tick count.
TEST_F(ClockTest, CalibrationReadsInOrder) {
  g_machine.counterStep = 1000000000;
  g_machine.tickStep = 1000;
  Clock().TickBase = 0;
  MeasureCycleFrequency(kFakeSources);
  EXPECT_EQ(g_machine.log, "tcctctct");
}

TEST_F(ClockTest, CalibrationSetsFrequencyAndSingleMicrosecondsPerCycle) {
  g_machine.counterStep = 2904000;  // 2.904 GHz against 1 ms ticks
  g_machine.tickStep = 1;
  Clock().TickBase = 0;
  MeasureCycleFrequency(kFakeSources);
  // 2001 turns: 2001 * 2904000 cycles over 2001 ms taken as the single 2.001.
  EXPECT_DOUBLE_EQ(Clock().CycleFrequency, 2904000105.1872783);
  EXPECT_EQ(Clock().MicrosecondsPerCycle, static_cast<float>(1e6 / Clock().CycleFrequency));
}

// A rate the processor states (CNTFRQ_EL0) is the frequency: no counter or
// tick reading, no 2 s wait. Expected quotients from Python's struct.
TEST_F(ClockTest, AStatedRateIsTakenWithoutMeasuring) {
  struct Case {
    uint64_t rate;
    uint32_t microsecondsPerCount;
  };
  constexpr Case cases[] = {
      {62500000, 0x3C83126F /* 0.016: qemu's and many boards' generic timer */},
      {1000000000, 0x3A83126F /* 0.001: the rate fixed from Armv8.6 on */},
      {19200000, 0x3D555555 /* 0.0520833 */},
      {24000000, 0x3D2AAAAB /* 0.0416667 */},
  };
  for (const Case& c : cases) {
    g_machine = FakeMachine();
    g_machine.statedRate = c.rate;
    MeasureCycleFrequency(kFakeSources);
    EXPECT_EQ(Clock().CycleFrequency, static_cast<double>(c.rate));
    EXPECT_EQ(Bits(Clock().MicrosecondsPerCycle), c.microsecondsPerCount) << c.rate;
    EXPECT_EQ(g_machine.counterReads + g_machine.tickReads, 0) << c.rate;
  }
}

// The system's own measurement when no rate is stated (x86 always; aarch64
// when firmware left CNTFRQ_EL0 at 0), with the counter and ticks faked at
// 1 ms a reading. x86 keeps its 1e9 counts; aarch64 must be done after the
// 2.0 s of ticks (2001 turns, plus the reading of a) at any rate a generic
// timer runs at, not after 16 s at 62.5 MHz.
TEST_F(ClockTest, SystemMeasurementWhenNoRateIsStated) {
  struct Case {
    int64_t countsPerMs;
    int x86Reads;
    int aarch64Reads;
  };
  constexpr Case cases[] = {
      {3000000 /* 3 GHz */, 2002, 2002},
      {62500 /* 62.5 MHz: 1e9 counts after turn 16000 */, 16002, 2002},
      {1000 /* 1 MHz */, 1000002, 2002},
      {100 /* 100 kHz: 1e5 counts after turn 1000 */, 10000002, 2002},
  };
  ClockSources sources = SystemClockSources();
  sources.readCounter = FakeCounter;
  sources.tickCount = FakeTick;
  sources.statedFrequency = FakeStatedRate;
  for (const Case& c : cases) {
    g_machine = FakeMachine();
    g_machine.counterStep = c.countsPerMs;
    g_machine.tickStep = 1;
    Clock().TickBase = 0;
    MeasureCycleFrequency(sources);
    EXPECT_EQ(g_machine.tickReads, kTargetAarch64 ? c.aarch64Reads : c.x86Reads) << c.countsPerMs;
    EXPECT_NEAR(Clock().CycleFrequency, c.countsPerMs * 1000.0, c.countsPerMs * 1.0) << c.countsPerMs;
  }
}

// Where the processor states its counter's rate, the counter keeps it: the
// register read and the rate read belong together (a wrong register, or the
// rate's reserved upper half kept, shows here). Wide bounds: it is no timing.
TEST_F(ClockTest, TheCounterRunsAtTheStatedRate) {
  const uint64_t rate = SystemClockSources().statedFrequency();
  if (rate == 0) GTEST_SKIP() << "this processor states no counter rate";
  const auto wallStart = std::chrono::steady_clock::now();
  const CycleStamp start = ReadCycleCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const CycleStamp end = ReadCycleCounter();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double counted = static_cast<double>(end - start) / static_cast<double>(rate);
  EXPECT_GT(counted, wall * 0.5);
  EXPECT_LT(counted, wall * 2.0);
}

TEST(MicrosecondsPerCycleFor, ClampsTheFrequencyToOne) {
  struct Case {
    uint64_t frequencyBits;
    uint32_t expected;
  };
  constexpr Case cases[] = {
      {0x3FE0000000000000 /* 0.5 */, 0x49742400 /* 1e6 */},
      {0x0000000000000000 /* 0 */, 0x49742400 /* 1e6 */},
      {0x3FF0000000000000 /* 1.0 */, 0x49742400 /* 1e6 */},
      {0x41E5A2F0C0000000 /* 2.904e9 */, 0x39B48A3A},
      {0x41E65A0BC0000000 /* 3e9 */, 0x39AEC33E},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(MicrosecondsPerCycleFor(std::bit_cast<double>(c.frequencyBits))), c.expected);
  }
}

TEST_F(ClockTest, InitTimerBlockWithEveryCallSucceeding) {
  RecordingSink sink;
  Console console(sink);
  g_machine.sink = &sink;
  g_machine.counterStep = 2904000;
  g_machine.tickStep = 1;
  g_machine.tick = 0x7FFF0000u;
  InitTimer(console, kFakeSources);
  EXPECT_EQ(sink.Text(), test::kClockBlockAllOk2904MHz);
  EXPECT_EQ(Clock().TickBase, 0x7FFF0000);
  EXPECT_NEAR(Clock().CycleFrequency, 2.904e9, 1e3);
  // Each step's text is out before its call is made.
  EXPECT_TRUE(g_machine.textAtBegin.ends_with("  Setting hardware timer to 1ms... "));
  EXPECT_TRUE(g_machine.textAtRaise.ends_with("  Setting THREAD_PRIORITY_TIME_CRITICAL... "));
  EXPECT_TRUE(g_machine.textAtRestore.ends_with("  Resetting thread priority back to normal... "));
  EXPECT_TRUE(g_machine.textAtEnd.ends_with("  Calling timeEndPeriod(1)..."));
}

TEST_F(ClockTest, InitTimerBlockWithEveryCallFailing) {
  RecordingSink sink;
  Console console(sink);
  g_machine.counterStep = 2904000;
  g_machine.tickStep = 1;
  g_machine.beginOk = g_machine.endOk = g_machine.raiseOk = g_machine.restoreOk = false;
  InitTimer(console, kFakeSources);
  EXPECT_EQ(sink.Text(),
            "Init timer...\r\n"
            "  Setting hardware timer to 1ms... FAIL\r\n"
            "  Setting THREAD_PRIORITY_TIME_CRITICAL... FAIL\r\n"
            "  Measuring TSC frequency... Ok\r\n"
            "  Resetting thread priority back to normal... FAIL\r\n"
            "  Calling timeEndPeriod(1)...FAIL\r\n"
            "  Ultra-res timer at 2.9 GHz (error of 0.344 nanoseconds)\r\n");
  // Every call is made once, whatever the earlier ones returned.
  EXPECT_EQ(g_machine.beginCalls, 1);
  EXPECT_EQ(g_machine.raiseCalls, 1);
  EXPECT_EQ(g_machine.restoreCalls, 1);
  EXPECT_EQ(g_machine.endCalls, 1);
}

}  // namespace
}  // namespace velmora
