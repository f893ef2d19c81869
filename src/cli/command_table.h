// A tool's command line as data: its subcommands, every option once with
// the subcommands it belongs to, and the paragraphs of its help. The parser
// (option_scan.h), the --help texts (help_page.h) and the man pages
// (man_page.h) are all read off it, so none can name an option the others
// lack.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// A command line the tool cannot run: one line, no program name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Option {
  // A row in the order of the fields, the last two mostly left out.
  Option(std::string_view name, std::string_view alias, std::string_view value, std::string_view needs,
         std::string_view subcommands, std::string_view help, std::string_view more, std::string_view operands = {},
         bool form = false, bool repeatable = false)
      : name(name), alias(alias), value(value), needs(needs), subcommands(subcommands), help(help), more(more),
        operands(operands), form(form), repeatable(repeatable) {}

  std::string_view name;   // "--limit"
  std::string_view alias;  // "-h" of --help; empty for most
  std::string_view value;  // the placeholder of its value ("N"); empty: a flag
  std::string_view needs;  // what a missing value is called: "-j needs a number of workers"
  // The subcommands it belongs to, separated by blanks; empty: the tool's
  // own (--help, --version), taken by every subcommand.
  std::string_view subcommands;
  // Its line in SUBCOMMAND --help, wrapped to the subcommand's width (a
  // '\n' breaks it where a wrap would not). Empty: the usage and the text
  // around the list say it, and the list leaves it out.
  std::string_view help;
  std::string_view more;      // the man page's description of it
  std::string_view operands;  // what follows it in the list: --profiles "P Q"
  // It selects another form of the subcommand (diff --profiles): a refusal
  // that lists what the subcommand takes names it last.
  bool form = false;
  // Given as often as wanted, each value its own (--kind), where the tool
  // refuses repeats of every other option.
  bool repeatable = false;
};

// One paragraph of a help text, as --help prints it (every line ending in
// '\n'), or the place of the option list.
struct Part {
  enum Kind { kText, kOptionList, kExitStatus };
  Part(Kind kind, std::string_view text = {}) : kind(kind), text(text) {}

  Kind kind;
  std::string_view text;
};

struct Subcommand {
  std::string_view name;  // empty: the tool's one command (velmora-compare)
  // Its forms, each without the program's name; a '\n' in one starts a
  // continuation line, indented under the first word after the name.
  std::vector<std::string_view> usage;
  std::vector<Part> parts;
  // The option list's columns: where the help starts (at least; a longer
  // option pushes it), and the width its lines wrap at. Each subcommand
  // keeps the columns its help has always had.
  size_t column = 0;
  size_t width = 80;
};

// How a tool reads its arguments where the tools have always differed.
struct ScanRules {
  bool endOfOptions = false;  // "--": every argument after it is an operand
  bool emptyValues = false;   // "--name=" gives the empty value, not a refusal
  bool repeatsRefused = false;  // an option with a value given twice is refused
};

struct Tool {
  std::string_view program;
  std::string_view summary;  // the man page's NAME line
  std::vector<Subcommand> subcommands;
  std::vector<Option> options;
  // The whole tool's --help after its usage (velmora-locate --help), and
  // the forms that usage ends with ("SUBCOMMAND --help").
  std::vector<std::string_view> usageEnd;
  std::vector<Part> parts;
  ScanRules rules;
};

// The subcommand named so, or null; "" is the one of a tool without any.
const Subcommand* FindSubcommand(const Tool& tool, std::string_view name);
// Whether the option belongs to the subcommand (the tool's own belong to all).
bool BelongsTo(const Option& option, std::string_view subcommand);
bool IsToolOption(const Option& option);
// The options of a subcommand in table order, the tool's own left out.
std::vector<const Option*> OptionsOf(const Tool& tool, std::string_view subcommand);
// "--limit N", "--profiles", "-j N": an option as a list of them names it.
std::string Label(const Option& option);
// "diff takes --slice KIND:S:E, ... and --profiles"; "routes takes no option".
std::string Takes(const Tool& tool, std::string_view subcommand);
// "routes, diff, ... or report".
std::string SubcommandChoices(const Tool& tool);

}  // namespace velmora::cli
