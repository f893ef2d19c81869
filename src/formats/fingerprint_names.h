// The names of a slice and of a batch of a kind's walk, "KIND:S:E" and
// "KIND:S:E:B" (S the sign bit, E the biased exponent, B the batch from 0),
// as the command line takes them and narrow prints them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace velmora {

struct SliceName {
  TDeterministicCheckKind kind{};
  uint32_t sign = 0;
  uint32_t exponent = 0;
  bool operator==(const SliceName&) const = default;
};

struct BatchName {
  SliceName slice;
  uint32_t batch = 0;
  bool operator==(const BatchName&) const = default;
};

std::string NameText(const SliceName& name);
std::string NameText(const BatchName& name);

// A slice of a program kind: "NAME:S:E".
std::string ProgramSliceText(std::string_view name, uint32_t sign, uint32_t exponent);

// "NAME:S:E" or "NAME:S:E:B" of a program kind: a NAME that is no built-in
// kind's and whole numbers; `kind` of the slice is left as it is. Only the
// form: where it lies in the walk is known once the range is.
struct ProgramBatchName {
  std::string name;
  BatchName batch;
};
std::optional<ProgramBatchName> ParseProgramSliceName(std::string_view text);
std::optional<ProgramBatchName> ParseProgramBatchName(std::string_view text);

// Only the form: a known kind and whole numbers; nullopt otherwise.
std::optional<SliceName> ParseSliceName(std::string_view text);
std::optional<BatchName> ParseBatchName(std::string_view text);

// Empty when the slice (batch) is in the kind's walk; otherwise what is
// wrong, naming what the kind walks.
std::string SliceProblem(const SliceName& name);
std::string BatchProblem(const BatchName& name);
// The same within `range` (as the catalogue has ranges), the kind called `kind`.
std::string SliceProblemIn(const CheckRange& range, const std::string& kind, const SliceName& name);
std::string BatchProblemIn(const CheckRange& range, const std::string& kind, const BatchName& name);

}  // namespace velmora
