// fingerprint's engine over the small test range: every slice digest, the
// root, the batch digests of one slice and one dumped batch against the
// inputs written out as plain loops and digested by libcrypto's MD5, for any
// number of workers.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engines/fingerprint_engine.h"
#include "support/test_walk.h"
#include "support/reference_md5.h"

namespace velmora::locate {
namespace {

using testing::ForEachInput;
using testing::kTestRange;
using testing::Perturbed;
using testing::PerturbingFormula;
using velmora::testing::ReferenceMd5;

// The results of the test range by slice (exponent, sign) and by batch, in
// walk order, from the plain loops.
struct ExpectedSlices {
  std::vector<std::pair<uint32_t, uint32_t>> order;
  std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> results;
  std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> inputs;
};

ExpectedSlices Expected() {
  ExpectedSlices expected;
  ForEachInput(kTestRange, [&](uint32_t input, bool transformed) {
    const std::pair<uint32_t, uint32_t> slice{(input >> 23) & 0xFFu, input >> 31};
    if (expected.order.empty() || expected.order.back() != slice) expected.order.push_back(slice);
    expected.results[slice].push_back(transformed ? Perturbed(input) : input);
    expected.inputs[slice].push_back(input);
  });
  return expected;
}

std::string Md5Of(const void* data, size_t bytes) {
  ReferenceMd5 md5;
  md5.Update(data, bytes);
  return md5.FinalText();
}

std::string Text(const Md5Digest& digest) { return DigestText(digest); }

TEST(FingerprintEngine, SliceDigestsAndRootEqualThePlainWalkForAnyWorkers) {
  const ExpectedSlices expected = Expected();
  ASSERT_EQ(expected.order.size(), 8u);  // four exponents, both signs
  std::string rootBytes;
  std::vector<std::string> digests;
  for (const auto& slice : expected.order) {
    const auto& results = expected.results.at(slice);
    digests.push_back(Md5Of(results.data(), results.size() * 4));
    // The 16 raw bytes of each digest make the root.
    for (size_t i = 0; i < 16; ++i) {
      unsigned byte = 0;
      std::sscanf(digests.back().c_str() + 2 * i, "%2X", &byte);
      rootBytes += static_cast<char>(byte);
    }
  }
  const std::string root = Md5Of(rootBytes.data(), rootBytes.size());

  const FingerprintJob jobs[] = {{kTestRange, PerturbingFormula}, {kTestRange, PerturbingFormula}};
  for (unsigned workers : {1u, 3u, 16u}) {
    FingerprintRun run;
    run.workers = workers;
    const FingerprintResult result = RunFingerprints(jobs, run);
    ASSERT_TRUE(result.complete);
    ASSERT_EQ(result.kinds.size(), 2u);
    for (const KindFingerprint& kind : result.kinds) {
      ASSERT_EQ(kind.slices.size(), expected.order.size()) << workers << " workers";
      for (size_t i = 0; i < kind.slices.size(); ++i) {
        EXPECT_EQ(kind.slices[i].exponent, expected.order[i].first);
        EXPECT_EQ(kind.slices[i].sign, expected.order[i].second);
        EXPECT_EQ(Text(kind.slices[i].digest), digests[i]) << "slice " << i << ", " << workers << " workers";
      }
      EXPECT_EQ(Text(kind.root), root) << workers << " workers";
    }
  }
}

// A source of results (a program kind) stands in for a formula: the same
// digests for any number of workers, and each worker index the pool hands
// it is one thread's alone (a program kind keeps one child per index).
class PerturbingSource final : public BatchSource {
 public:
  void Compute(uint32_t* slots, uint32_t h, unsigned worker) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto [at, added] = threads.emplace(worker, std::this_thread::get_id());
      if (!added && at->second != std::this_thread::get_id()) shared = true;
    }
    PerturbingFormula(slots, h, nullptr);
  }
  std::map<unsigned, decltype(std::this_thread::get_id())> threads;
  bool shared = false;

 private:
  std::mutex mutex_;
};

TEST(FingerprintEngine, ASourceOfResultsIsWalkedAsItsFormulaIs) {
  for (unsigned workers : {1u, 3u, 16u}) {
    PerturbingSource source;
    const FingerprintJob jobs[] = {{kTestRange, PerturbingFormula}, {kTestRange, nullptr, &source}};
    FingerprintRun run;
    run.workers = workers;
    const FingerprintResult result = RunFingerprints(jobs, run);
    ASSERT_TRUE(result.complete);
    EXPECT_EQ(Text(result.kinds[1].root), Text(result.kinds[0].root)) << workers << " workers";
    EXPECT_EQ(result.kinds[1].slices, result.kinds[0].slices) << workers << " workers";
    EXPECT_FALSE(source.shared) << workers << " workers";
    EXPECT_LE(source.threads.size(), workers);
    EXPECT_LT(source.threads.rbegin()->first, workers);
  }
}

TEST(FingerprintEngine, BatchDigestsAndDumpOfOneSliceEqualThePlainWalk) {
  const ExpectedSlices expected = Expected();
  // The last exponent, sign -: one full batch and one of 955, whose last 3
  // slots no formula touches.
  const std::pair<uint32_t, uint32_t> slice{123, 1};
  const auto& results = expected.results.at(slice);
  const auto& inputs = expected.inputs.at(slice);
  ASSERT_EQ(results.size(), 3003u);

  const FingerprintJob job{kTestRange, PerturbingFormula};
  const SliceFingerprint print = FingerprintSlice(job, slice.first, slice.second);
  EXPECT_EQ(Text(print.slice), Md5Of(results.data(), results.size() * 4));
  ASSERT_EQ(print.batches.size(), 2u);
  EXPECT_EQ(Text(print.batches[0]), Md5Of(results.data(), 2048 * 4));
  EXPECT_EQ(Text(print.batches[1]), Md5Of(results.data() + 2048, 955 * 4));

  const BatchValues dumped = DumpBatch(job, slice.first, slice.second, 1);
  EXPECT_EQ(dumped.inputs, std::vector<uint32_t>(inputs.begin() + 2048, inputs.end()));
  EXPECT_EQ(dumped.results, std::vector<uint64_t>(results.begin() + 2048, results.end()));
  EXPECT_EQ(dumped.results.back(), dumped.inputs.back());  // the untouched tail
}

}  // namespace
}  // namespace velmora::locate
