// The help texts of velmora-locate, each a plain string constant: what
// --help prints, and what the man page is generated from, so the two never
// say different things. kLocateHelp is the whole program's; each
// subcommand has its own, which `velmora-locate SUBCOMMAND --help` prints.
#pragma once

#include <string_view>

namespace velmora::locate {

extern const char* const kLocateHelp;
extern const char* const kRoutesHelp;
extern const char* const kDiffHelp;
extern const char* const kSumsHelp;
extern const char* const kFingerprintHelp;
extern const char* const kDumpHelp;
extern const char* const kNarrowHelp;
extern const char* const kReportHelp;

// The help of a subcommand; the whole program's for "" or a name that is
// none.
std::string_view HelpFor(std::string_view subcommand);

}  // namespace velmora::locate
