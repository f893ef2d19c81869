// Shared by the formula tests: the float words the checks run under, an
// aligned batch, and a table runner that lays a table's inputs out in
// neighbouring slots (so a formula that mixes up its slots shows it) and
// names each failing row by its bit patterns.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#if !defined(VELMORA_TARGET_AARCH64)
#include "profile/fp_env.h"
#endif
#include "routes/formula.h"
#include "routes/route_registry.h"
#include "support/non_empty.h"

namespace velmora::test {

// Loads the run-time words of a check (all exceptions masked, round to
// nearest, x87 with a 64-bit significand, no flush-to-zero) for the scope,
// whatever the test harness started with; restores the old words after.
// An aarch64 process starts with the check's words already (round to
// nearest, no flush to zero, no default NaN), and no route changes them.
#if defined(VELMORA_TARGET_AARCH64)
class CheckFloatWords {
 public:
  CheckFloatWords() {}
  ~CheckFloatWords() {}
  CheckFloatWords(const CheckFloatWords&) = delete;
  CheckFloatWords& operator=(const CheckFloatWords&) = delete;
};
#else
class CheckFloatWords {
 public:
  CheckFloatWords() : x87_(ReadX87ControlWord()), mxcsr_(ReadMxcsr()) {
    LoadX87ControlWord(0x133F);
    LoadMxcsr(0x1F80);
  }
  ~CheckFloatWords() {
    LoadX87ControlWord(x87_);
    LoadMxcsr(mxcsr_);
  }
  CheckFloatWords(const CheckFloatWords&) = delete;
  CheckFloatWords& operator=(const CheckFloatWords&) = delete;

 private:
  uint16_t x87_;
  uint32_t mxcsr_;
};
#endif

// A whole batch and a ones block, both 16-byte aligned like the runner's.
// The slots start as zeros, so a test can tell a write past the batch.
struct alignas(16) AlignedBatch {
  uint32_t slots[2048] = {};
  alignas(16) float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

inline std::unique_ptr<AlignedBatch> NewBatch() {
  auto batch = std::make_unique<AlignedBatch>();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(batch->slots) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(batch->ones) % 16, 0u);
  return batch;
}

inline std::string Hex(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", word);
  return text;
}

// A test whose body runs under the run-time words of a check. The body may
// load other words: the harness's own come back after it.
class FloatWordsTest : public ::testing::Test {
 private:
  CheckFloatWords words_;
};

// Runs `formula` once over the inputs, one per slot, padded with 1.0 to whole
// groups, under whatever float words are in force, and returns the inputs'
// slots.
inline std::vector<uint32_t> Apply(FormulaFn formula, const std::vector<uint32_t>& inputs) {
  if (inputs.size() > 2048) {
    ADD_FAILURE() << inputs.size() << " inputs do not fit one batch";
    return std::vector<uint32_t>(inputs.size());
  }
  auto batch = NewBatch();
  const uint32_t h = static_cast<uint32_t>((inputs.size() + 7) / 8 * 8);
  for (uint32_t i = 0; i < h; ++i) batch->slots[i] = i < inputs.size() ? inputs[i] : 0x3F800000;
  formula(batch->slots, h, batch->ones);
  return std::vector<uint32_t>(batch->slots, batch->slots + inputs.size());
}

struct Row {
  uint32_t input;
  uint32_t expected;
};

// Runs `formula` once over the rows' inputs under the check's words (see
// Apply) and checks every row's slot.
inline void ExpectRows(FormulaFn formula, const std::vector<Row>& rows) {
  ASSERT_LE(rows.size(), 2048u);
  CheckFloatWords words;
  std::vector<uint32_t> inputs;
  for (const Row& row : rows) inputs.push_back(row.input);
  const std::vector<uint32_t> outputs = Apply(formula, inputs);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(Hex(outputs[i]), Hex(rows[i].expected)) << "input " << Hex(rows[i].input) << " in slot " << i;
  }
}

// Slots past the last whole group keep their input patterns.
inline void ExpectTailUntouched(FormulaFn formula) {
  CheckFloatWords words;
  auto batch = NewBatch();
  constexpr uint32_t kLength = 13;  // one whole group and five slots more
  for (uint32_t i = 0; i < 16; ++i) batch->slots[i] = 0x40000000 + i;  // 2.0 and just above
  formula(batch->slots, kLength, batch->ones);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_NE(batch->slots[i], 0x40000000 + i) << "slot " << i;
  for (uint32_t i = 8; i < 16; ++i) EXPECT_EQ(Hex(batch->slots[i]), Hex(0x40000000 + i)) << "slot " << i;
}

// Every input pattern of the given biased exponent (sign 0), all 2^23
// mantissas, through `formula` in whole batches; `check(input, output)` is
// called per slot and returns false on a mismatch. Reports at most a few.
template <class Check>
void SweepExponent(FormulaFn formula, uint32_t exponent, Check check) {
  CheckFloatWords words;
  auto batch = NewBatch();
  int reported = 0;
  for (uint32_t done = 0; done < 0x800000; done += 2048) {
    for (uint32_t l = 0; l < 2048; ++l) batch->slots[l] = (exponent << 23) | (done + l);
    formula(batch->slots, 2048, batch->ones);
    for (uint32_t l = 0; l < 2048; ++l) {
      const uint32_t input = (exponent << 23) | (done + l);
      if (!check(input, batch->slots[l]) && reported++ < 5) {
        ADD_FAILURE() << "input " << Hex(input) << " gave " << Hex(batch->slots[l]);
      }
    }
  }
  EXPECT_EQ(reported, 0) << "mismatches at exponent " << exponent;
}

// Every route the profiles take for the kind that this build can run, each
// once, with the first profile that takes it. Every x86 build holds all of
// them, so a test of what every profile must write runs them all here.
// Every caller loops over the list, so an empty one fails the calling test
// (support/non_empty.h), kind by kind where several are asked for: one kind
// without routes among others would pass unseen.
struct ProfileRoute {
  Profile profile;
  const Route* route;
  std::string Trace() const {
    return std::string(route->name) + " (" + std::string(ProfileName(profile)) + ")";
  }
};
inline std::vector<ProfileRoute> RoutesOf(TDeterministicCheckKind kind,
                                          std::source_location where = std::source_location::current()) {
  std::vector<ProfileRoute> found;
  for (Profile profile : kAllProfiles) {
    const Route* route = RouteFor(kind, profile);
    if (route == nullptr || !route->available()) continue;
    bool seen = false;
    for (const ProfileRoute& earlier : found) seen = seen || earlier.route == route;
    if (!seen) found.push_back({profile, route});
  }
  return testing::NonEmpty(std::move(found), "the runnable routes of " + std::string(KindName(kind)), where);
}

// The same for several kinds at once, each route once.
inline std::vector<ProfileRoute> RoutesOf(std::initializer_list<TDeterministicCheckKind> kinds,
                                          std::source_location where = std::source_location::current()) {
  std::vector<ProfileRoute> found;
  for (TDeterministicCheckKind kind : kinds) {
    for (const ProfileRoute& r : RoutesOf(kind, where)) {
      bool seen = false;
      for (const ProfileRoute& earlier : found) seen = seen || earlier.route == r.route;
      if (!seen) found.push_back(r);
    }
  }
  return found;
}

inline float AsSingle(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace velmora::test
