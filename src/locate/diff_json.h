// diff and diff --profiles as one JSON document each (--json): the same
// facts as the text report, under the names docs/locate.md lists. Words (inputs
// and results) are strings "0x" and eight hexadecimal digits, as the text has
// them; counts are numbers.
#pragma once

#include <span>
#include <string>

#include "catalogue/catalogue.h"
#include "locate/command_line.h"
#include "probes/diff_engine.h"
#include "locate/diff_report.h"

namespace velmora::locate {

// `scopeName`: "dck_sqrt:0:5" (--slice) or "dck_sqrt:0:5:3" (--batch), or
// empty for the whole range.
std::string DiffJson(const DiffCommand& diff, const std::string& processorLine, const std::string& scopeName,
                     const DiffOutcome& outcome, const BodyTypes& types);

// One element of DiffJson's "first", as it writes it: the elements of a
// list longer than the outcome holds go after the outcome's own, before the
// document's last "]}" and line end.
std::string DifferenceJson(const Difference& d, const BodyTypes& types);

std::string ProfilesJson(const ProfilesCommand& profiles, const std::string& processorLine,
                         std::span<const TDeterministicCheckKind> kinds, std::span<const DiffOutcome> outcomes,
                         std::span<const TDeterministicCheckKind> skipped);

}  // namespace velmora::locate
