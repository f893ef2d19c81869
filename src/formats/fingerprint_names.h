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

// Only the form: a known kind and whole numbers; nullopt otherwise.
std::optional<SliceName> ParseSliceName(std::string_view text);
std::optional<BatchName> ParseBatchName(std::string_view text);

// Empty when the slice (batch) is in the kind's walk; otherwise what is
// wrong, naming what the kind walks.
std::string SliceProblem(const SliceName& name);
std::string BatchProblem(const BatchName& name);

}  // namespace velmora
