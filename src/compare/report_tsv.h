// The compare tool's table as tab-separated values (--tsv): a header line
// "kind [1] [2] ... verdict", then one line per kind with the cells as the
// text report shows them. No legend and no summary: every line is a row.
#pragma once

#include <string>
#include <vector>

#include "compare/comparison.h"

namespace velmora::compare {

std::string RenderTsv(const std::vector<Column>& columns, const Comparison& comparison);

}  // namespace velmora::compare
