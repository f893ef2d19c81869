// diff and diff --profiles as one JSON document each (--json): the same
// facts as the text report, under the names docs/locate.md lists. Words (inputs
// and results) are strings "0x" and eight hexadecimal digits, as the text has
// them; counts are numbers.
#pragma once

#include <string>

#include "catalogue/catalogue.h"
#include "engines/diff_engine.h"
#include "locate/diff_model.h"

namespace velmora::locate {

// The rows of a list longer than the outcome holds go inside "first", before
// the document's last "]}" and line end.
RenderedDiff DiffJson(const DiffReport& report);

// One element of DiffJson's "first", as it writes it.
std::string DifferenceJson(const Difference& d, const BodyTypes& types);

std::string ProfilesJson(const ProfilesReport& report);

}  // namespace velmora::locate
