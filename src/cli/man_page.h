// A tool's man page in troff (the man macros), read off the same table as
// its --help: the synopsis, the description, each subcommand with every
// option's long description, the exit status.
#pragma once

#include <string>
#include <string_view>

#include "cli/command_table.h"

namespace velmora::cli {

// `source` is the title line's fourth field, the package and version.
std::string ManPage(const Tool& tool, std::string_view source);

// One line of text as troff shows it as typed: a backslash is \e, a hyphen
// \- (so that options copy as typed), no control character first.
std::string TroffLine(std::string_view line);

}  // namespace velmora::cli
