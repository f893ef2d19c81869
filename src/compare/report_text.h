// The compare tool's report: legend, table, failure notes, summary line.
// Plain text with LF line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compare/comparison.h"

namespace velmora::compare {

// "cut off", "unknown kind", ...: the words of the table, which the JSON
// report's `state` field uses too ("checksum" for a cell that has one).
std::string_view CellStateName(CellState state);
std::string CellText(const Cell& cell);
std::string VerdictText(const std::vector<Column>& columns, const Row& row);
// "agree", "differ, expected", "DIFFER" or "incomplete".
std::string_view OverallText(Verdict overall);
// The report's last line: the overall verdict and what it rests on.
std::string SummaryLine(const Comparison& comparison);
std::string RenderReport(const std::vector<Column>& columns, const Comparison& comparison,
                         const CompareOptions& options = {});

}  // namespace velmora::compare
