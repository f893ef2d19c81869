// The check runner and the run sequence when things go wrong: a block that
// cannot be allocated, a formula that raises a failure, and standard output
// failing inside a check, once or for good.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "app/run_sequence.h"
#include "checks/runner.h"
#include "clock/cycle_clock.h"
#include "output/console.h"
#include "output/failure.h"

namespace velmora {
namespace {

// Records every statement it is handed. Statements numbered from 1;
// `failFrom` and onwards are refused (0: none), or only `failOnly`.
class RecordingSink final : public OutputSink {
 public:
  bool WriteBytes(const char* data, size_t n) override {
    ++statements;
    if ((failFrom != 0 && statements >= failFrom) || statements == failOnly) return false;
    text.append(data, n);
    return true;
  }
  std::string ErrorText() const override { return "Broken pipe"; }

  std::string text;
  int statements = 0;
  int failFrom = 0;
  int failOnly = 0;
};

// The allocator seam: counts blocks handed out and given back, and refuses
// the `refuse`-th request (1-based; 0: none) either by returning null or by
// throwing, as operator new would.
struct AllocationLedger {
  int allocated = 0;
  int released = 0;
  int requests = 0;
  int refuse = 0;
  bool refuseByThrowing = false;
  std::vector<size_t> sizes;
};
AllocationLedger g_ledger;

void* CountingAllocate(size_t bytes) {
  ++g_ledger.requests;
  if (g_ledger.requests == g_ledger.refuse) {
    if (g_ledger.refuseByThrowing) throw std::bad_alloc();
    return nullptr;
  }
  ++g_ledger.allocated;
  g_ledger.sizes.push_back(bytes);
  return std::malloc(bytes);
}

void CountingRelease(void* block) {
  ++g_ledger.released;
  std::free(block);
}

const BlockAllocator kCountingAllocator = {CountingAllocate, CountingRelease};

int g_formulaCalls = 0;
int g_throwOnCall = 0;  // 1-based; 0: never

void CountingFormula(uint32_t* slots, uint32_t h, const float*) {
  ++g_formulaCalls;
  if (g_formulaCalls == g_throwOnCall) throw InOutError("formula gave up");
  for (uint32_t i = 0; i < h / 8 * 8; ++i) slots[i] ^= 1u;
}

// Exponents 127..130, one batch of 64 mantissas each: percentages 0, 33, 66,
// 100, so the progress line gets two dots (statements 3 and 4).
CheckPlan SmallPlan() {
  return CheckPlan{"dck_small", u"small range", CheckRange{127, 130, 0, 64, 0}, CountingFormula,
                   &kCountingAllocator};
}

class RunnerFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ledger = AllocationLedger{};
    g_formulaCalls = 0;
    g_throwOnCall = 0;
  }
  RecordingSink sink;
  Console console{sink};
};

// The block of the small plan when all goes well, up to the checksum line.
bool IsCompleteBlock(const std::string& text) {
  return text.starts_with("    ..checking small range \r\n      ..\r\n      ..ok, in ") &&
         text.find("\r\n      ..md5 checksum = ") != std::string::npos && text.ends_with("\r\n\r\n");
}

struct AllocationCase {
  const char* what;
  int refuse;
  bool byThrowing;
};

void PrintTo(const AllocationCase& c, std::ostream* out) { *out << c.what; }

class RefusedBlock : public RunnerFaults, public ::testing::WithParamInterface<AllocationCase> {};

TEST_P(RefusedBlock, EndsThatCheckOnlyAndLeaksNothing) {
  g_ledger.refuse = GetParam().refuse;
  g_ledger.refuseByThrowing = GetParam().byThrowing;
  RunCheck(console, SmallPlan());

  // The blocks are allocated before the heading, so the failure line is the
  // whole block with its closing empty line.
  EXPECT_EQ(sink.text, "OutOfMemory: Out of memory\r\n\r\n");
  EXPECT_EQ(g_formulaCalls, 0);
  EXPECT_EQ(g_ledger.allocated, g_ledger.released);

  // The next check runs as if nothing had happened.
  sink.text.clear();
  RunCheck(console, SmallPlan());
  EXPECT_TRUE(IsCompleteBlock(sink.text)) << sink.text;
  EXPECT_EQ(g_ledger.allocated, g_ledger.released);
}

INSTANTIATE_TEST_SUITE_P(Allocations, RefusedBlock,
                         ::testing::Values(AllocationCase{"BatchBufferNull", 1, false},
                                           AllocationCase{"OnesBlockNull", 2, false},
                                           AllocationCase{"BatchBufferThrows", 1, true},
                                           AllocationCase{"OnesBlockThrows", 2, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(RunnerFaults, CompletedCheckAllocatesTheTwoPaddedBlocksAndReleasesThem) {
  RunCheck(console, SmallPlan());
  EXPECT_TRUE(IsCompleteBlock(sink.text)) << sink.text;
  EXPECT_EQ(g_ledger.sizes, (std::vector<size_t>{8208, 32}));
  EXPECT_EQ(g_ledger.released, 2);
}

TEST_F(RunnerFaults, UnknownKindReleasesBothBlocks) {
  CheckPlan plan = SmallPlan();
  plan.formula = nullptr;
  RunCheck(console, plan);
  EXPECT_EQ(sink.text, "    ..checking small range \r\n      Unknown check kind (dck_small)\r\n");
  EXPECT_EQ(g_ledger.allocated, 2);
  EXPECT_EQ(g_ledger.released, 2);
}

TEST_F(RunnerFaults, FailureInsideTheWalkLandsOnTheProgressLine) {
  g_throwOnCall = 3;  // the batch of exponent 129, after the first dot
  RunCheck(console, SmallPlan());
  EXPECT_EQ(sink.text, "    ..checking small range \r\n      .InOutError: formula gave up\r\n\r\n");
  EXPECT_EQ(g_ledger.released, 2);
}

TEST_F(RunnerFaults, OutputFailingOnceEndsTheCheckAndTheRunGoesOn) {
  sink.failOnly = 3;  // the first progress dot
  EXPECT_NO_THROW(RunCheck(console, SmallPlan()));
  EXPECT_EQ(sink.text,
            "    ..checking small range \r\n      "
            "InOutError: Cannot write to standard output: Broken pipe\r\n\r\n");
  EXPECT_EQ(g_formulaCalls, 2);
  EXPECT_EQ(g_ledger.released, 2);
}

// Output that stays broken: the runner's own failure line cannot be written
// either, so the error leaves RunCheck at once instead of being swallowed,
// and the walk does not go on into the dead output.
struct DeadOutputCase {
  const char* what;
  int failFrom;
  int formulaCallsBefore;
};

void PrintTo(const DeadOutputCase& c, std::ostream* out) { *out << c.what; }

class DeadOutput : public RunnerFaults, public ::testing::WithParamInterface<DeadOutputCase> {};

TEST_P(DeadOutput, LeavesRunCheckAtOnceAndReleasesTheBlocks) {
  sink.failFrom = GetParam().failFrom;
  EXPECT_THROW(RunCheck(console, SmallPlan()), InOutError);
  EXPECT_EQ(g_formulaCalls, GetParam().formulaCallsBefore);
  EXPECT_EQ(g_ledger.allocated, 2);
  EXPECT_EQ(g_ledger.released, 2);
}

INSTANTIATE_TEST_SUITE_P(Statements, DeadOutput,
                         ::testing::Values(DeadOutputCase{"Heading", 1, 0},
                                           DeadOutputCase{"SixBlanks", 2, 0},
                                           DeadOutputCase{"FirstDot", 3, 2},
                                           DeadOutputCase{"EndOfProgressLine", 5, 4},
                                           DeadOutputCase{"ChecksumLine", 7, 4},
                                           DeadOutputCase{"ClosingEmptyLine", 8, 4}),
                         [](const auto& info) { return std::string(info.param.what); });

// The run sequence on dead output: no further check is started.
uint64_t g_counter = 0;
uint32_t g_ticks = 0;
uint64_t FastCounter() { return g_counter += 2000000000u; }
uint32_t FastTicks() { return g_ticks += 3000; }
bool Succeeds() { return true; }
uint64_t StatesNoRate() { return 0; }
const ClockSources kFastClock = {FastCounter, FastTicks, Succeeds, Succeeds, Succeeds, Succeeds, StatesNoRate,
                                 1000000000u};

int g_checksStarted = 0;
void CheckThatWritesTwoLines(Console& console, TDeterministicCheckKind) {
  ++g_checksStarted;
  console.WriteLine({"check"});
  console.WriteLine();
}

TEST(RunSequenceFaults, DeadOutputInTheChecksStopsTheRun) {
  // Count the statements of a healthy run, then make the output die at the
  // third check's first line.
  RecordingSink healthy;
  Console healthyConsole(healthy);
  g_checksStarted = 0;
  RunSequence(healthyConsole, kFastClock, CheckThatWritesTwoLines);
  ASSERT_EQ(g_checksStarted, 15);
  const int beforeChecks = healthy.statements - 15 * 2 - 2;

  RecordingSink dying;
  dying.failFrom = beforeChecks + 2 * 2 + 1;
  Console dyingConsole(dying);
  g_checksStarted = 0;
  EXPECT_THROW(RunSequence(dyingConsole, kFastClock, CheckThatWritesTwoLines), InOutError);
  EXPECT_EQ(g_checksStarted, 3);
}

}  // namespace
}  // namespace velmora
