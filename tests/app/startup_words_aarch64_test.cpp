// The start-up FPCR must be in force before main's own code runs, and
// MaskAllFloatExceptions must then clear only FPCR's trap enables.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "profile/fp_env.h"
#include "support/held_trap_enables.h"

namespace {

using velmora::testing::HeldTrapEnables;

uint32_t g_fpcrAtMain = 0;
uint32_t g_fpsrAtMain = 0;

constexpr uint32_t kCumulativeFlags = 0x9F;  // IOC DZC OFC UFC IXC (bits 0-4), IDC (7)
constexpr uint32_t kIxc = 1u << 4;
// Round toward zero, flush to zero, default NaN, alternative half precision:
// everything the masking must leave as it is.
constexpr uint32_t kOtherControls = (3u << 22) | (1u << 24) | (1u << 25) | (1u << 26);

template <class T>
T Opaque(T value) {
  // Keeps the compiler from folding the exceptional operations at compile time.
  asm volatile("" : "+w"(value));
  return value;
}

TEST(StartupWords, InForceBeforeMain) {
  // IOE DZE OFE as far as this core keeps trap enables; nothing else set.
  EXPECT_EQ(g_fpcrAtMain, 0x0700u & HeldTrapEnables());
  EXPECT_EQ(g_fpsrAtMain & kCumulativeFlags, 0u);
}

TEST(StartupWords, MaskingKeepsFlagsAndOtherControls) {
  const uint32_t saved = velmora::ReadFpcr();
  velmora::LoadFpsr(0);
  volatile float third = Opaque(1.0f) / 3.0f;  // inexact: sets IXC
  (void)third;
  ASSERT_NE(velmora::ReadFpsr() & kIxc, 0u) << "the inexact flag should be set";

  velmora::LoadFpcr(velmora::kFpcrTrapEnables | kOtherControls);
  const uint32_t before = velmora::ReadFpcr();
  velmora::MaskAllFloatExceptions();
  const uint32_t after = velmora::ReadFpcr();
  const uint32_t fpsr = velmora::ReadFpsr();
  velmora::LoadFpcr(saved);

  ASSERT_EQ(before & kOtherControls, kOtherControls) << "the core must keep these controls";
  EXPECT_EQ(after, kOtherControls);
  EXPECT_NE(fpsr & kIxc, 0u) << "cumulative flags must survive the masking";
}

TEST(StartupWords, DefaultsAfterMasking) {
  velmora::LoadStartupFloatWords();
  velmora::MaskAllFloatExceptions();
  EXPECT_EQ(velmora::ReadFpcr(), 0u) << "to nearest, no FZ, no DN, no AHP, no trap enable";

  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Opaque(1.0f) / Opaque(0.0f), inf);
  EXPECT_EQ(Opaque(1.0) / Opaque(0.0), static_cast<double>(inf));
  EXPECT_TRUE(std::isnan(Opaque(0.0f) / Opaque(0.0f)));
  EXPECT_TRUE(std::isnan(std::sqrt(Opaque(-1.0))));
  EXPECT_EQ(Opaque(FLT_MAX) * 2.0f, inf);
  EXPECT_EQ(Opaque(DBL_MAX) * 2.0, static_cast<double>(inf));

  // Denormals survive: no flush to zero.
  const float tiny = Opaque(std::bit_cast<float>(0x00800000u));  // smallest normal
  const float half = tiny * Opaque(0.5f);
  EXPECT_EQ(std::bit_cast<uint32_t>(half), 0x00400000u);
  EXPECT_EQ(Opaque(half) * 2.0f, tiny) << "a denormal operand keeps its value";

  // Default-NaN mode off: an operand's payload comes through (quieted, for a
  // signalling NaN); with DN on both would give 0x7FC00000.
  struct Case {
    uint32_t operand;
    uint32_t expected;
  };
  constexpr Case cases[] = {
      {0x7FC12345u /* quiet, with a payload */, 0x7FC12345u},
      {0x7F812345u /* signalling: quieted, payload kept */, 0x7FC12345u},
      {0xFFC00001u /* negative quiet */, 0xFFC00001u},
  };
  for (const Case& c : cases) {
    const float sum = Opaque(std::bit_cast<float>(c.operand)) + Opaque(1.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(sum), c.expected) << std::hex << c.operand;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // First thing: nothing of gtest has run yet.
  g_fpcrAtMain = velmora::ReadFpcr();
  g_fpsrAtMain = velmora::ReadFpsr();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
