// narrow's text: the two sides, then per level what differs, consecutive
// slices and batches as a range ("slices KIND:S:E1-E2 differ (N)",
// "batches KIND:S:E:B1-B2 differ (N)", a single one "slice KIND:S:E
// differs") or each on its own line (--each), the next commands, and a
// last line of counts; two dumps give the rows of diff and, alone on the
// last line, "N of M inputs differ". Every line ends in LF.
#pragma once

#include <string>

#include "locate/narrow_model.h"

namespace velmora::locate {

std::string NarrowText(const NarrowModel& model, bool each);

// "next, for TARGET:" and the three commands, each on a line of its own.
std::string NextStepText(const NextStep& next);

}  // namespace velmora::locate
