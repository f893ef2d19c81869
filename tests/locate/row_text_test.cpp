// The texts of a listed row: bits, the shortest decimal that reads back to
// the same single, integers as integers; and the processor's signature.
#include <gtest/gtest.h>

#include "locate/number_text.h"
#include "locate/processor_identity.h"
#include "locate/progress_line.h"

namespace velmora::locate {
namespace {

TEST(RowText, ValuesOfResults) {
  struct Case {
    uint32_t bits;
    ResultType type;
    const char* hex;
    const char* value;
  };
  const Case cases[] = {
      {0x3F800000 /* 1 */, ResultType::kSingle, "3F800000", "1"},
      {0x3DCCCCCD /* 0.1f */, ResultType::kSingle, "3DCCCCCD", "0.1"},
      {0x00000001 /* smallest denormal, 1.4012985e-45 */, ResultType::kSingle, "00000001", "1e-45"},
      {0x7F7FFFFF /* largest finite */, ResultType::kSingle, "7F7FFFFF", "3.4028235e+38"},
      {0x5F000000 /* 2^63 */, ResultType::kSingle, "5F000000", "9.223372e+18"},
      {0x80000000 /* -0 */, ResultType::kSingle, "80000000", "-0"},
      {0xFF800000 /* -inf */, ResultType::kSingle, "FF800000", "-inf"},
      {0xFFFFFFFF /* -1 as an integer */, ResultType::kInteger, "FFFFFFFF", "-1"},
      {0x000F4240 /* 1000000 */, ResultType::kInteger, "000F4240", "1000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex8(c.bits), c.hex);
    EXPECT_EQ(ValueText(c.bits, c.type), c.value);
  }
}

TEST(ProcessorIdentity, SignatureDecoding) {
  struct Case {
    uint32_t eax;
    uint32_t family;
    uint32_t model;
    uint32_t stepping;
  };
  // Published CPUID leaf 1 signatures.
  const Case cases[] = {
      {0x00A00F11, 25, 0x01, 1},   // AMD family 19h (Zen 3), extended family added to 15
      {0x00800F12, 23, 0x01, 2},   // AMD family 17h (Zen)
      {0x000906EA, 6, 0x9E, 10},   // Intel family 6: extended model 9 added
      {0x00000F29, 15, 0x02, 9},   // Intel family 15 (NetBurst), no extension
      {0x00000673, 6, 0x07, 3},    // Intel family 6, no extended model
      {0x00010543, 5, 0x04, 3},    // family 5: its extended model bits are not added
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.eax);
    ProcessorIdentity identity;
    DecodeSignature(c.eax, identity);
    EXPECT_EQ(identity.family, c.family);
    EXPECT_EQ(identity.model, c.model);
    EXPECT_EQ(identity.stepping, c.stepping);
  }
}

}  // namespace
}  // namespace velmora::locate

namespace velmora::locate {
namespace {

// The time left weighs values by their kind's cost: a run whose cheap half
// of the values is done has most of its time still ahead.
TEST(ProgressText, TheTimeLeftCountsWorkNotValues) {
  struct Case {
    ProgressCount count;
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      // Alike values: half done in 10 s, 10 s left.
      {{1000000000, 2000000000, 1000000000, 2000000000}, 10.0, " 50.0% of 2000000000 values, 100.00 M values/s, 0:10 left"},
      // The first kind's 1e9 values at cost 1 done in 10 s; the second's
      // 1e9 at cost 9 are 90 s of work still.
      {{1000000000, 2000000000, 1000000000, 10000000000}, 10.0, " 10.0% of 2000000000 values, 100.00 M values/s, 1:30 left"},
      // The costly kind first: 90% of the work in 90 s, 10 s left.
      {{1000000000, 2000000000, 9000000000, 10000000000}, 90.0, " 90.0% of 2000000000 values, 11.11 M values/s, 0:10 left"},
      // Nothing done yet: no rate, no time left.
      {{0, 2000000000, 0, 10000000000}, 0.5, "  0.0% of 2000000000 values"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressText(c.count, c.seconds), c.text);
}

}  // namespace
}  // namespace velmora::locate
