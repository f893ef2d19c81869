// sums' engine over small ranges: velmora's block for each plan, in plan
// order whichever worker finished first, with the checksum that libcrypto's
// MD5 gives over the same results written out as plain loops.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engines/sums_engine.h"
#include "locate/sums_json.h"
#include "support/test_walk.h"
#include "support/reference_md5.h"

namespace velmora::locate {
namespace {

using testing::ForEachInput;
using testing::kOneSliceRange;
using testing::kTestRange;

constexpr uint32_t kMask = 0x55AA55AAu;

void XorFormula(uint32_t* slots, uint32_t h, const float*) {
  for (uint32_t l = 0; l < h / 8 * 8; ++l) slots[l] ^= kMask;
}

// The first plan takes longest, so later ones finish before it.
void SlowXorFormula(uint32_t* slots, uint32_t h, const float* ones) {
  std::this_thread::sleep_for(std::chrono::microseconds(300));
  XorFormula(slots, h, ones);
}

std::string ExpectedChecksum(const CheckRange& range) {
  velmora::testing::ReferenceMd5 md5;
  ForEachInput(range, [&](uint32_t input, bool transformed) {
    const uint32_t word = transformed ? input ^ kMask : input;
    const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                    static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    md5.Update(bytes, 4);
  });
  return md5.FinalText();
}

CheckPlan Plan(std::string_view name, std::u16string_view description, const CheckRange& range, FormulaFn formula) {
  return CheckPlan{name, description, range, formula, &SystemAllocator()};
}

TEST(SumsEngine, VelmorasBlocksInPlanOrderWithIndependentChecksums) {
  const std::vector<CheckPlan> plans = {
      Plan("dck_first", u"first (slow)", kTestRange, SlowXorFormula),
      Plan("dck_second", u"second", kOneSliceRange, XorFormula),
      Plan("dck_none", u"no formula", kOneSliceRange, nullptr),
      Plan("dck_fourth", u"fourth", kTestRange, XorFormula),
  };
  const std::string first = ExpectedChecksum(kTestRange);
  const std::string second = ExpectedChecksum(kOneSliceRange);
  for (unsigned workers : {1u, 3u, 9u}) {
    SCOPED_TRACE(workers);
    std::vector<size_t> order;
    std::vector<std::string> blocks;
    SumsRun run;
    run.workers = workers;
    run.emit = [&](size_t item, const SumsBlock& block) {
      order.push_back(item);
      blocks.push_back(block.text);
    };
    const SumsResult result = RunSums(plans, run);
    ASSERT_TRUE(result.complete);
    ASSERT_EQ(order, (std::vector<size_t>{0, 1, 2, 3}));
    // The model holds what was emitted, in the same order.
    ASSERT_EQ(result.blocks.size(), blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(result.blocks[i].text, blocks[i]) << i;
    EXPECT_TRUE(blocks[0].starts_with("    ..checking first (slow) \r\n")) << blocks[0];
    EXPECT_TRUE(blocks[0].ends_with("      ..md5 checksum = " + first + "\r\n\r\n")) << blocks[0];
    EXPECT_TRUE(blocks[1].ends_with("      ..md5 checksum = " + second + "\r\n\r\n")) << blocks[1];
    EXPECT_EQ(blocks[2], "    ..checking no formula \r\n      Unknown check kind (dck_none)\r\n");
    EXPECT_TRUE(blocks[3].ends_with("      ..md5 checksum = " + first + "\r\n\r\n")) << blocks[3];
    EXPECT_NE(blocks[3].find("\r\n      ..ok, in "), std::string::npos);
    // What sums --json reports of each block.
    const std::string_view checksums[] = {first, second, "", first};
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(BlockChecksum(blocks[i]), checksums[i]) << i;
  }
}

TEST(SumsEngine, AStopEmitsOnlyFinishedBlocks) {
  const CheckRange longRange{1, 254, 0, 0x800000, 0};
  const std::vector<CheckPlan> plans = {
      Plan("dck_short", u"short", kOneSliceRange, XorFormula),
      Plan("dck_long", u"long", longRange, SlowXorFormula),
  };
  std::vector<size_t> order;
  SumsRun run;
  // The long check is handed out first (the costliest first); a second
  // worker walks the short one meanwhile.
  // The stop comes once the short block is out: asked from the start, it
  // would race the short walk against the first tick (under qemu-user on a
  // loaded machine the walk loses). Both calls come from the merging thread.
  run.workers = 2;
  run.shouldStop = [&] { return !order.empty(); };
  run.emit = [&](size_t item, const SumsBlock&) { order.push_back(item); };
  const auto start = std::chrono::steady_clock::now();
  const SumsResult result = RunSums(plans, run);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(order, std::vector<size_t>{0});
  // The model is the finished prefix: the short block alone.
  ASSERT_EQ(result.blocks.size(), 1u);
  EXPECT_TRUE(result.blocks[0].text.starts_with("    ..checking short \r\n")) << result.blocks[0].text;
  // Walked to its end, the long check takes minutes: far inside that bound,
  // the stop reached it in its walk.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
}  // namespace velmora::locate
