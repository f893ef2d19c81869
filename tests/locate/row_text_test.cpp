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

TEST(ProcessorIdentity, MainIdDecoding) {
  struct Case {
    uint32_t midr;
    uint32_t architecture;
    const char* line;
  };
  // MIDR_EL1 values as the cores' manuals and Linux's cputype list give them.
  const Case cases[] = {
      {0x410FD034, 0xF, "Arm (0x41), part 0xd03, variant 0, revision 4"},        // Cortex-A53 r0p4
      {0x413FD0C1, 0xF, "Arm (0x41), part 0xd0c, variant 3, revision 1"},        // Neoverse N1 r3p1 (Ampere Altra, Graviton2)
      {0x411FD401, 0xF, "Arm (0x41), part 0xd40, variant 1, revision 1"},        // Neoverse V1 r1p1 (Graviton3)
      {0x431F0AF1, 0xF, "Cavium (0x43), part 0x0af, variant 1, revision 1"},     // ThunderX2
      {0x461F0010, 0xF, "Fujitsu (0x46), part 0x001, variant 1, revision 0"},    // A64FX
      {0x481FD010, 0xF, "HiSilicon (0x48), part 0xd01, variant 1, revision 0"},  // TSV110 (Kunpeng 920)
      {0x4E0F0030, 0xF, "NVIDIA (0x4e), part 0x003, variant 0, revision 0"},     // Denver 2
      {0x510F8000, 0xF, "Qualcomm (0x51), part 0x800, variant 0, revision 0"},   // Kryo 2xx Gold
      {0x611F0221, 0xF, "Apple (0x61), part 0x022, variant 1, revision 1"},      // M1 Icestorm
      {0xC00FAC30, 0xF, "Ampere (0xc0), part 0xac3, variant 0, revision 0"},     // AmpereOne
      {0x6D2AB125, 0xA, "implementer 0x6d, part 0xb12, variant 2, revision 5"},  // not in the list: all fields distinct
      {0x00000000, 0x0, "implementer 0x00, part 0x000, variant 0, revision 0"},  // reserved for software
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.midr);
    const MainIdIdentity identity = DecodeMainId(c.midr);
    EXPECT_TRUE(identity.readable);
    EXPECT_EQ(identity.architecture, c.architecture);
    EXPECT_EQ(ProcessorLine(identity), c.line);
  }
  EXPECT_EQ(ProcessorLine(MainIdIdentity{}), "MIDR_EL1 not readable");
}

#if defined(VELMORA_TARGET_AARCH64)
// Linux (from 4.11) and qemu-user emulate the read; without HWCAP_CPUID the
// mrs would end the process instead. Every Armv8 core puts 0xF in the
// architecture field (qemu's own processor too, whose implementer is 0x00).
TEST(ProcessorIdentity, ThisProcessorsMainIdIsRead) {
  const MainIdIdentity identity = ThisProcessor();
  EXPECT_TRUE(identity.readable);
  EXPECT_EQ(identity.architecture, 0xFu) << ProcessorLine(identity);
}
#endif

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
