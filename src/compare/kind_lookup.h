// From the texts an output prints back to the check kinds of the catalogue.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace velmora::compare {

// The kind whose description heads its block ("    ..checking <description> ").
std::optional<TDeterministicCheckKind> KindOfDescription(std::string_view description);
// The description as the console writes it (descriptions are ASCII).
std::string NarrowDescription(TDeterministicCheckKind kind);
// Position in the run list, or -1 for a kind a run does not check.
int RunListPosition(TDeterministicCheckKind kind);

}  // namespace velmora::compare
