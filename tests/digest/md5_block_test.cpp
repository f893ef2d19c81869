// Every compression function compiled into this build gives the state the
// portable one gives, over random blocks, blocks of all zeros and all ones
// (carries through every add, the NOTs of G and I), several blocks per call
// and data at every alignment the caller's bytes can have.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "digest/md5_block_variants.h"

namespace velmora {
namespace {

using State = std::array<uint32_t, 4>;

constexpr State kInitialState = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

// One message padded into a single block, as Md5Final would lay it out.
std::array<uint8_t, 64> PaddedBlock(const std::string& message) {
  std::array<uint8_t, 64> block{};
  std::memcpy(block.data(), message.data(), message.size());
  block[message.size()] = 0x80;
  block[56] = static_cast<uint8_t>(message.size() * 8);
  return block;
}

// The reference itself, against known digests (RFC 1321's vectors, read as
// the four little-endian chaining words).
TEST(Md5BlockPortable, GivesTheKnownDigestsOfOneBlockMessages) {
  const struct {
    std::string message;
    State digest;
  } cases[] = {
      {"", {0xd98c1dd4u, 0x04b2008fu, 0x980980e9u, 0x7e42f8ecu}},
      {"abc", {0x98500190u, 0xb04fd23cu, 0x7d3f96d6u, 0x727fe128u}},
  };
  for (const auto& c : cases) {
    State state = kInitialState;
    Md5BlocksPortable(state.data(), PaddedBlock(c.message).data(), 1);
    EXPECT_EQ(state, c.digest) << '"' << c.message << '"';
  }
}

class Md5BlockVariantTest : public ::testing::TestWithParam<Md5BlockVariant> {};

std::vector<uint8_t> Bytes(size_t n, int pattern, std::mt19937& random) {
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = pattern >= 0 ? static_cast<uint8_t>(pattern) : static_cast<uint8_t>(random());
  return bytes;
}

TEST_P(Md5BlockVariantTest, MatchesThePortableFunction) {
  const Md5BlockVariant variant = GetParam();
  std::mt19937 random(1321);
  const struct {
    const char* what;
    int pattern;  // byte value, or -1 for random bytes
    size_t blocks;
  } cases[] = {
      {"no block", -1, 0},        {"one random block", -1, 1}, {"two random blocks", -1, 2},
      {"17 random blocks", -1, 17}, {"one batch", -1, 128},    {"zeros", 0x00, 3},
      {"ones", 0xFF, 3},
  };
  for (const auto& c : cases) {
    for (size_t offset = 0; offset < 4; ++offset) {
      std::vector<uint8_t> bytes = Bytes(c.blocks * 64 + offset, c.pattern, random);
      State start;
      for (auto& w : start) w = static_cast<uint32_t>(random());
      for (const State& from : {kInitialState, start}) {
        State expected = from, actual = from;
        Md5BlocksPortable(expected.data(), bytes.data() + offset, c.blocks);
        variant.blocks(actual.data(), bytes.data() + offset, c.blocks);
        EXPECT_EQ(actual, expected) << c.what << ", data offset " << offset;
      }
    }
  }
}

std::vector<Md5BlockVariant> VariantsBesidesPortable() {
  std::vector<Md5BlockVariant> variants;
  for (const auto& v : CompiledMd5BlockVariants()) {
    if (v.blocks != Md5BlocksPortable) variants.push_back(v);
  }
  return variants;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Md5BlockVariantTest);
INSTANTIATE_TEST_SUITE_P(Compiled, Md5BlockVariantTest, ::testing::ValuesIn(VariantsBesidesPortable()),
                         [](const ::testing::TestParamInfo<Md5BlockVariant>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velmora
