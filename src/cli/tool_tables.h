// The two tools' tables (locate_table.cpp, compare_table.cpp).
#pragma once

#include "cli/command_table.h"

namespace velmora::cli {

const Tool& LocateTool();
const Tool& CompareTool();

}  // namespace velmora::cli
