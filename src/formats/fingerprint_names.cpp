#include "formats/fingerprint_names.h"

#include <vector>

#include "programs/handshake.h"
#include "text/numbers.h"
#include "text/words.h"
#include "walk/range_walk.h"

namespace velmora {
namespace {

std::optional<uint32_t> Number(std::string_view text) {
  const auto value = WholeNumber(text, 0, UINT32_MAX);
  if (!value) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

std::optional<SliceName> SliceOf(const std::vector<std::string_view>& fields) {
  const auto kind = KindOfName(fields[0]);
  const auto sign = Number(fields[1]);
  const auto exponent = Number(fields[2]);
  if (!kind || !sign || !exponent) return std::nullopt;
  return SliceName{*kind, *sign, *exponent};
}

}  // namespace

std::string NameText(const SliceName& name) {
  return std::string(KindName(name.kind)) + ":" + std::to_string(name.sign) + ":" + std::to_string(name.exponent);
}

std::string ProgramSliceText(std::string_view name, uint32_t sign, uint32_t exponent) {
  return std::string(name) + ":" + std::to_string(sign) + ":" + std::to_string(exponent);
}

std::string NameText(const BatchName& name) { return NameText(name.slice) + ":" + std::to_string(name.batch); }

std::optional<SliceName> ParseSliceName(std::string_view text) {
  const auto fields = Split(text, ':');
  if (fields.size() != 3) return std::nullopt;
  return SliceOf(fields);
}

std::optional<BatchName> ParseBatchName(std::string_view text) {
  const auto fields = Split(text, ':');
  if (fields.size() != 4) return std::nullopt;
  const auto slice = SliceOf(fields);
  const auto batch = Number(fields[3]);
  if (!slice || !batch) return std::nullopt;
  return BatchName{*slice, *batch};
}

std::string SliceProblem(const SliceName& name) { return SliceProblemIn(Range(name.kind), std::string(KindName(name.kind)), name); }

std::string BatchProblem(const BatchName& name) {
  return BatchProblemIn(Range(name.slice.kind), std::string(KindName(name.slice.kind)), name);
}

std::optional<ProgramBatchName> ParseProgramSliceName(std::string_view text) {
  const auto fields = Split(text, ':');
  if (fields.size() != 3 || !programs::IsProgramKindName(fields[0]) || KindOfName(fields[0])) return std::nullopt;
  const auto sign = Number(fields[1]);
  const auto exponent = Number(fields[2]);
  if (!sign || !exponent) return std::nullopt;
  return ProgramBatchName{std::string(fields[0]), {{{}, *sign, *exponent}, 0}};
}

std::optional<ProgramBatchName> ParseProgramBatchName(std::string_view text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto name = ParseProgramSliceName(text.substr(0, colon));
  const auto batch = Number(text.substr(colon + 1));
  if (!name || !batch) return std::nullopt;
  name->batch.batch = *batch;
  return name;
}

std::string SliceProblemIn(const CheckRange& range, const std::string& kind, const SliceName& name) {
  const CheckRange walked = WalkedRange(range);
  if (name.sign > walked.LastSign)
    return walked.LastSign == 0 ? kind + " walks sign 0 only, not sign " + std::to_string(name.sign)
                                : "the sign is 0 or 1, not " + std::to_string(name.sign);
  if (name.exponent < walked.FirstExponent || name.exponent > walked.LastExponent)
    return kind + " walks exponents " + std::to_string(walked.FirstExponent) + " to " +
           std::to_string(walked.LastExponent) + ", not " + std::to_string(name.exponent);
  return {};
}

std::string BatchProblemIn(const CheckRange& range, const std::string& kind, const BatchName& name) {
  if (std::string problem = SliceProblemIn(range, kind, name.slice); !problem.empty()) return problem;
  const uint32_t batches = SliceBatches(WalkedRange(range), name.slice.exponent);
  if (name.batch >= batches)
    return ProgramSliceText(kind, name.slice.sign, name.slice.exponent) + " has batches 0 to " +
           std::to_string(batches - 1) + ", not " + std::to_string(name.batch);
  return {};
}

}  // namespace velmora
