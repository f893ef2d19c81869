// The --help texts, read off the table: the usage forms, the paragraphs,
// and each subcommand's options in two columns.
#pragma once

#include <string>
#include <string_view>

#include "cli/command_table.h"

namespace velmora::cli {

// `SUBCOMMAND --help`; for "" (or a tool without subcommands) the tool's
// own: every form of every subcommand, then the tool's paragraphs.
std::string HelpPage(const Tool& tool, std::string_view subcommand);

// The words of `text` filled into lines of at most `width` characters
// counting `indent` spaces before each ("\n" in it breaks a line), every
// line after the first indented; a word longer than the line stands alone.
std::string Wrapped(std::string_view text, size_t firstUsed, size_t indent, size_t width);

}  // namespace velmora::cli
