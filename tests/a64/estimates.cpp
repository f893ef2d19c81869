// velmora_a64_estimates: FRSQRTE and FRECPE (single) of the processor it runs
// on, over every input 0 .. 2^32-1 in order, each result one little-endian
// 32-bit word, MD5ed; printed as reference_gen --estimate-digests prints the
// pseudocode's ("FRSQRTE<TAB>md5", "FRECPE<TAB>md5"), so that
// arm64_tree_estimates.py can set the two side by side.
//
// No route takes FRECPE and the one that takes FRSQRTE walks only its kind's
// range: the inputs no kind reaches (negatives, denormals, NaNs) are this
// program's alone. The two estimates run on a thread each: under qemu-user
// each is about six CPU-minutes, most of it the MD5.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "digest/md5.h"
#include "routes/a64_native_routes.h"

static_assert(std::endian::native == std::endian::little, "the digests hash little-endian words");

namespace {

namespace a64 = velmora::routes::a64_native;

std::string DigestOfAll(uint32_t (*estimate)(uint32_t)) {
  constexpr uint32_t kChunk = 4096;
  alignas(16) uint32_t words[kChunk];
  velmora::Md5Context digest;
  velmora::Md5Init(digest);
  for (uint64_t first = 0; first < (uint64_t{1} << 32); first += kChunk) {
    for (uint32_t i = 0; i < kChunk; ++i) words[i] = estimate(static_cast<uint32_t>(first + i));
    velmora::Md5Update(digest, words, sizeof words);
  }
  return velmora::DigestText(velmora::Md5Final(digest));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s (no arguments)\n", argv[0]);
    return 2;
  }
  std::string rsqrt;
  std::thread second([&] { rsqrt = DigestOfAll(a64::Frsqrte); });
  const std::string recip = DigestOfAll(a64::Frecpe);
  second.join();
  std::printf("FRSQRTE\t%s\nFRECPE\t%s\n", rsqrt.c_str(), recip.c_str());
  return std::fflush(stdout) == 0 ? 0 : 3;
}
