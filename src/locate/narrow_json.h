// narrow --json: what the text says, as one JSON document: both files'
// headers as they are, per level what differs (ranges of slices or batches
// by their first and last name, or the listed differing inputs of two
// dumps with "differing" their whole count), and the next commands.
#pragma once

#include <string>

#include "locate/narrow_model.h"

namespace velmora::locate {

std::string NarrowJson(const NarrowModel& model);

}  // namespace velmora::locate
