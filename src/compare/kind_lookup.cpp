#include "compare/kind_lookup.h"

#include <iterator>

namespace velmora::compare {

std::string NarrowDescription(TDeterministicCheckKind kind) {
  std::string text;
  for (char16_t c : Description(kind)) text += c < 0x80 ? static_cast<char>(c) : '?';
  return text;
}

std::optional<TDeterministicCheckKind> KindOfDescription(std::string_view description) {
  for (int ordinal = 0; ordinal < kKindCount; ++ordinal) {
    const auto kind = static_cast<TDeterministicCheckKind>(ordinal);
    if (NarrowDescription(kind) == description) return kind;
  }
  return std::nullopt;
}

int RunListPosition(TDeterministicCheckKind kind) {
  for (size_t i = 0; i < std::size(kRunList); ++i)
    if (kRunList[i] == kind) return static_cast<int>(i);
  return -1;
}

}  // namespace velmora::compare
