// velmora-locate's help texts, read off its command-line table
// (cli/locate_table.cpp), which the man page is generated from too, so the
// two never say different things.
#pragma once

#include <string>
#include <string_view>

namespace velmora::locate {

// `velmora-locate SUBCOMMAND --help`; the whole program's for "" or a name
// that is none.
std::string HelpFor(std::string_view subcommand);

}  // namespace velmora::locate
