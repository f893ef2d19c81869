// The compare tool's report: legend, table, failure notes, summary line.
// Plain text with LF line ends.
#pragma once

#include <string>
#include <vector>

#include "compare/comparison.h"

namespace velmora::compare {

std::string CellText(const Cell& cell);
std::string VerdictText(const std::vector<Column>& columns, const Row& row);
std::string RenderReport(const std::vector<Column>& columns, const Comparison& comparison);

}  // namespace velmora::compare
