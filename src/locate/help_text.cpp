#include "locate/help_text.h"

#include "cli/help_page.h"
#include "cli/tool_tables.h"

namespace velmora::locate {

std::string HelpFor(std::string_view subcommand) { return cli::HelpPage(cli::LocateTool(), subcommand); }

}  // namespace velmora::locate
