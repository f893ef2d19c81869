#include "checks/runner.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "clock/cycle_clock.h"
#include "digest/md5.h"
#include "output/console.h"
#include "output/failure.h"
#include "output/format_real3.h"
#include "output/run_texts.h"
#include "profile/build_target.h"
#include "walk/walk_engine.h"

namespace velmora {
namespace {

void* SystemAllocate(size_t bytes) { return std::malloc(bytes); }
void SystemRelease(void* block) { std::free(block); }

// One block carved to a 16-byte boundary: the packed kinds load and store
// with MOVAPS, which faults on anything less. Released on every way out of
// the check, the unknown-kind and failure paths included.
class AlignedBlock {
 public:
  AlignedBlock(const BlockAllocator& allocator, size_t bytes) : allocator_(allocator) {
    raw_ = allocator.allocate(bytes + 16);
    if (raw_ == nullptr) throw OutOfMemory();
    auto address = reinterpret_cast<uintptr_t>(raw_);
    address = (address + 15) & ~static_cast<uintptr_t>(15);
    aligned_ = reinterpret_cast<void*>(address);
  }
  ~AlignedBlock() { Release(); }
  AlignedBlock(const AlignedBlock&) = delete;
  AlignedBlock& operator=(const AlignedBlock&) = delete;

  void* get() const { return aligned_; }
  void Release() {
    if (raw_ != nullptr) allocator_.release(raw_);
    raw_ = nullptr;
  }

 private:
  const BlockAllocator& allocator_;
  void* raw_ = nullptr;
  void* aligned_ = nullptr;
};

// Integer percentage of the walk, by exponent only.
int32_t PercentDone(uint32_t exponent, const CheckRange& range) {
  const uint32_t span = range.LastExponent - range.FirstExponent;
  if (span == 0) return 100;  // a one-exponent range: there is no 0..100 scale
  const double percent =
      static_cast<double>(exponent - range.FirstExponent) / static_cast<double>(span) * 100.0;
  return static_cast<int32_t>(static_cast<float>(percent));
}

enum class Walked { kReported, kUnknownKind, kStopped };

Walked WalkAndReport(Console& console, const CheckPlan& plan, const WalkControl* control) {
  int32_t lastPercent = 0;
  Md5Context digest;
  Md5Init(digest);

  AlignedBlock batchBlock(*plan.allocator, BatchSize * 4);
  AlignedBlock onesBlock(*plan.allocator, 16);
  auto* const batch = static_cast<uint32_t*>(batchBlock.get());
  auto* const ones = static_cast<float*>(onesBlock.get());
  for (int i = 0; i < 4; ++i) ones[i] = 1.0f;

  uint64_t valuesDone = 0;
  const CheckRange range = WalkedRange(plan.range);
  double pureTime = 0.0;

  console.WriteLine({kChecking, plan.description, " "});
  console.Write({kProgressIndent});
  if (plan.formula == nullptr && plan.source == nullptr) {
    console.WriteLine({kUnknownKindStart, plan.name, ")"});
    return Walked::kUnknownKind;
  }

  const CycleStamp start = ReadCycleCounter();
  // The pure time is the route call's alone: the fill, the digest and the
  // dots stay out of it, as they always have.
  auto timed = [&](auto&& call) {
    const CycleStamp batchStamp = ReadCycleCounter();
    call();
    pureTime += static_cast<double>(MicrosecondsSince(batchStamp));
  };
  const bool walked = WalkRoutes(
      range, WalkScope::Whole(), {plan.formula, nullptr, plan.source}, {batch, nullptr, ones}, control,
      [&](const WalkBatch& b) {
        valuesDone += b.h;
        Md5Update(digest, b.ResultsA(), b.ResultBytesA());
        const int32_t percent = PercentDone(b.exponent, range);
        if (percent != lastPercent) {
          if (percent % 3 == 0) console.Write({"."});
          lastPercent = percent;
        }
        return true;
      },
      timed);
  if (!walked) return Walked::kStopped;

  const Md5Digest sum = Md5Final(digest);
  batchBlock.Release();
  onesBlock.Release();
  const double elapsed = static_cast<double>(MicrosecondsSince(start));

  console.WriteLine();
  console.WriteLine({kReportStart, RoundToInteger(elapsed / 1000000.0), kReportPure, FormatReal3(pureTime / 1000000.0),
                     kReportSeconds, FormatReal3(RateFigure(valuesDone, pureTime)), kReportEnd});
  console.WriteLine({kChecksumStart, DigestText(sum)});
  return Walked::kReported;
}

}  // namespace

// ValuesDone converted exactly, times 0.001 and divided by the pure time, all
// in RateReal.
RateReal RateFigure(uint64_t valuesDone, double pureTime) {
  if constexpr (kTargetI386) {
    return static_cast<long double>(valuesDone) * 0.001L / static_cast<long double>(pureTime);
  } else {
    return static_cast<double>(valuesDone) * 0.001 / pureTime;
  }
}

const BlockAllocator& SystemAllocator() {
  static const BlockAllocator allocator = {SystemAllocate, SystemRelease};
  return allocator;
}

CheckPlan PlanFor(TDeterministicCheckKind kind) {
  return CheckPlan{KindName(kind), Description(kind), Range(kind), Formula(kind), &SystemAllocator()};
}

bool RunCheck(Console& console, const CheckPlan& plan, const WalkControl* control) {
  try {
    switch (WalkAndReport(console, plan, control)) {
      case Walked::kReported: break;
      case Walked::kUnknownKind: return true;
      case Walked::kStopped: return false;
    }
  } catch (const Failure& failure) {
    console.WriteLine({failure.ClassName(), ": ", failure.what()});
  } catch (const std::bad_alloc&) {
    const OutOfMemory failure;
    console.WriteLine({failure.ClassName(), ": ", failure.what()});
  }
  console.WriteLine();
  return true;
}

void RunCheck(Console& console, const CheckPlan& plan) { RunCheck(console, plan, nullptr); }

void RunCheck(Console& console, TDeterministicCheckKind kind) { RunCheck(console, PlanFor(kind)); }

}  // namespace velmora
