// The known names nearest one a user typed, so that a refusal can say "did
// you mean dck_one_div_sqrt?" instead of leaving the user to scan a list.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Edits (insert, delete, replace, swap of two neighbours) from a to b,
// letters compared without case: "X64-246" is one from "x64-264".
size_t EditDistance(std::string_view a, std::string_view b);

// The candidates nearest `typed`, best first, none when every one is too far
// to be a slip of the fingers. `prefix` is a part every candidate starts with
// and a user tends to leave out ("dck_"): "sqrt" is then as near to
// "dck_sqrt" as "dck_sqrt" is. A candidate whose first or last parts,
// between '_' or '-', are what was typed ("rsqrtps" of "dck_sse_rsqrtps",
// "i386" of "2.6.4-i386") is near too.
// Candidates may come in runs of `spellings` names of one thing: only the
// nearest of a run counts (the first at a tie), so that four spellings of one
// profile are one hint, not four.
std::vector<std::string_view> NearestNames(std::string_view typed, std::span<const std::string_view> candidates,
                                           std::string_view prefix = {}, size_t spellings = 1);

// "did you mean a?", "did you mean a or b?"; empty for no names.
std::string DidYouMean(std::span<const std::string_view> names);

}  // namespace velmora
