// velmora_a64_estimates: FRSQRTE and FRECPE (single) of the processor it runs
// on, over every input 0 .. 2^32-1 in order, each result one little-endian
// 32-bit word, MD5ed; printed as reference_gen --estimate-digests prints the
// pseudocode's ("FRSQRTE<TAB>md5", "FRECPE<TAB>md5"), so that
// arm64_tree_estimates.py can set the two side by side.
//
// No route takes FRECPE and the one that takes FRSQRTE walks only its kind's
// range: the inputs no kind reaches (negatives, denormals, NaNs) are this
// program's alone. The two estimates are two whole walks of the walk engine,
// one per worker: under qemu-user each is about six CPU-minutes, most of it
// the MD5, which cannot be cut into slices of one digest.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "a64/numeric_order.h"
#include "digest/md5.h"
#include "routes/a64_native_routes.h"
#include "walk/walk_engine.h"

static_assert(std::endian::native == std::endian::little, "the digests hash little-endian words");

namespace {

namespace a64 = velmora::routes::a64_native;
using velmora::test::InNumericOrder;

// One digest per job, each job walked whole by one worker.
class WholeDigests final : public velmora::WalkConsumer {
 public:
  void Begin(size_t item) override { velmora::Md5Init(contexts_[item]); }
  void Take(size_t item, const velmora::WalkBatch& batch) override {
    velmora::Md5Update(contexts_[item], batch.a, static_cast<size_t>(batch.h) * 4);
  }
  void Finish(size_t item) override { digests_[item] = velmora::DigestText(velmora::Md5Final(contexts_[item])); }
  void Merge(size_t) override {}
  const std::string& Digest(size_t item) const { return digests_[item]; }

 private:
  velmora::Md5Context contexts_[2];
  std::string digests_[2];
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s (no arguments)\n", argv[0]);
    return 2;
  }
  const velmora::WalkJob jobs[] = {{velmora::test::kEveryInput, {InNumericOrder<a64::Frsqrte>}},
                                   {velmora::test::kEveryInput, {InNumericOrder<a64::Frecpe>}}};
  const velmora::WalkItem items[] = {{0, velmora::WalkScope::Whole()}, {1, velmora::WalkScope::Whole()}};
  WholeDigests digests;
  velmora::WalkRun run;
  run.workers = 2;
  run.longestFirst = false;
  velmora::RunWalk(jobs, items, digests, run);
  std::printf("FRSQRTE\t%s\nFRECPE\t%s\n", digests.Digest(0).c_str(), digests.Digest(1).c_str());
  return std::fflush(stdout) == 0 ? 0 : 3;
}
