// report's page: the model (report_model.h) on one self-contained HTML page
// (inline CSS and SVG, nothing loaded from elsewhere) that fits the
// window's width. Per kind that differs: a heat map of the walk, a bordered
// cell per slice (across: the exponent, labelled with powers of two; down:
// the sign), coloured by how many different results the files have there;
// under it a table of which file falls into which group for each way the
// files split, with each file's route, and the next commands narrow would
// print for the first differing slice. A kind on which all agree is one
// quiet line. The header lines of every file make the table of machines.
// Every text that comes from a file is escaped.
#pragma once

#include <cstddef>
#include <string>

#include "locate/report_model.h"

namespace velmora::locate {

// The fill of a cell whose slice has `groups` different digests among the
// files (1: all agree).
const char* GroupColour(size_t groups);

std::string ReportHtml(const ReportModel& model);

}  // namespace velmora::locate
