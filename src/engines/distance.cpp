#include "engines/distance.h"

#include <bit>

namespace velmora::locate {
namespace {

bool IsNan(uint32_t bits) { return (bits & 0x7FFFFFFFu) > 0x7F800000u; }

}  // namespace

int64_t OrderedSingle(uint32_t bits) {
  const int64_t magnitude = bits & 0x7FFFFFFFu;
  return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

Distance DistanceOf(uint32_t a, uint32_t b, ResultType type) {
  if (type == ResultType::kInteger) {
    const int64_t d = static_cast<int64_t>(static_cast<int32_t>(a)) - static_cast<int32_t>(b);
    return {DistanceClass::kNumber, static_cast<uint64_t>(d < 0 ? -d : d)};
  }
  if (a == b) return {DistanceClass::kNumber, 0};
  const bool nanA = IsNan(a);
  const bool nanB = IsNan(b);
  if (nanA && nanB) return {DistanceClass::kNanPayloads, 0};
  if (nanA || nanB) return {DistanceClass::kNanVsNumber, 0};
  if (((a | b) & 0x7FFFFFFFu) == 0) return {DistanceClass::kSignedZeros, 0};
  const int64_t d = OrderedSingle(a) - OrderedSingle(b);
  return {DistanceClass::kNumber, static_cast<uint64_t>(d < 0 ? -d : d)};
}

int BinOf(uint64_t distance) {
  if (distance <= kExactBins) return static_cast<int>(distance);
  // 17..32 has bit width 5 once 1 is taken away: the first wide bin.
  return kExactBins + 1 + (std::bit_width(distance - 1) - 5);
}

uint64_t BinLow(int bin) {
  if (bin <= kExactBins) return static_cast<uint64_t>(bin);
  return (uint64_t{1} << (bin - kExactBins - 1 + 4)) + 1;
}

uint64_t BinHigh(int bin) {
  if (bin <= kExactBins) return static_cast<uint64_t>(bin);
  return uint64_t{1} << (bin - kExactBins - 1 + 5);
}

void Histogram::Merge(const Histogram& other) {
  for (int i = 0; i < kBinCount; ++i) bins[i] += other.bins[i];
  signedZeros += other.signedZeros;
  nanVsNumber += other.nanVsNumber;
  nanPayloads += other.nanPayloads;
  if (other.largest > largest) largest = other.largest;
}

std::string DistanceText(const Distance& d) {
  switch (d.kind) {
    case DistanceClass::kSignedZeros: return "+0/-0";
    case DistanceClass::kNanVsNumber: return "NaN/number";
    case DistanceClass::kNanPayloads: return "NaN/NaN";
    case DistanceClass::kNumber: break;
  }
  return std::to_string(d.distance);
}

}  // namespace velmora::locate
