/*
 * Sorts an argument list into operands and option-value pairs by looking each argument up in the
 * tool's table. Scan goes through the arguments once, left to right, and throws at the first one
 * it cannot accept. It records the names the subcommand takes, and the lookups on Scanned check
 * against these before they search what was given. The result points into the table, so the Tool
 * must outlive it.
 */
#include "cli/option_scan.h"

#include <algorithm>

#include "spelling/nearest_names.h"
#include "text/words.h"

namespace velmora::cli {
namespace {

struct Match {
  const Option* option = nullptr;
  // Absent when nothing was joined to the name; "--limit=" gives a present but empty string, so
  // Scan does not go on to take the next argument.
  std::optional<std::string> attached;  // "--limit=3", "-j4"
};

// "--limit" matches --limit, "--limit=3" one with its value; a short option
// with a value also takes it joined ("-j4"), as getopt does.
std::optional<Match> MatchOption(const Option& option, std::string_view arg) {
  for (std::string_view name : {option.name, option.alias}) {
    // An empty alias has to be skipped, as every argument starts with the empty string.
    if (name.empty() || !arg.starts_with(name)) continue;
    if (arg.size() == name.size()) return Match{&option, std::nullopt};
    // A flag takes no joined text, so "--json=x" does not match a flag --json and ends up as an
    // unknown option.
    if (option.value.empty()) continue;
    // Tested before the joined short form, so that "-j=4" gives "4" and not "=4".
    if (arg[name.size()] == '=') return Match{&option, std::string(arg.substr(name.size() + 1))};
    if (name.size() == 2) return Match{&option, std::string(arg.substr(2))};
  }
  return std::nullopt;
}

std::vector<std::string_view> NamesTaken(const Tool& tool, std::string_view subcommand) {
  std::vector<std::string_view> names;
  for (const Option& option : tool.options)
    if (BelongsTo(option, subcommand)) names.push_back(option.name);
  return names;
}

// The options a mistyped one may have been meant as. None for an option of
// another subcommand: "dump -j" is no slip of "-o", and the list of what
// dump takes says the rest. A one-letter option is one edit from every
// other, so only another case of it (-J) is a slip.
std::vector<std::string_view> NearOptions(const Tool& tool, std::string_view subcommand, std::string_view typed) {
  // This looks through the whole table, not just what the subcommand takes, to recognise an option
  // that is spelt correctly but belongs elsewhere.
  for (const Option& option : tool.options)
    if (typed == option.name || typed == option.alias) return {};
  std::vector<std::string_view> near = NearestNames(typed, NamesTaken(tool, subcommand));
  // For an argument of dashes alone the search finds nothing and returns npos; the minimum turns
  // that into the full length, leaving zero letters.
  const size_t dashes = std::min(typed.find_first_not_of('-'), typed.size());
  if (typed.size() - dashes < 2)
    std::erase_if(near, [&](std::string_view name) { return EditDistance(name, typed) != 0; });
  return near;
}

[[noreturn]] void RefuseUnknown(const Tool& tool, std::string_view subcommand, std::string_view arg) {
  // The suggestion is sought for the part before "=", so "--limt=3" is compared as "--limt", while
  // the message quotes the argument whole.
  const std::vector<std::string_view> near = NearOptions(tool, subcommand, arg.substr(0, arg.find('=')));
  std::string message = "unknown option " + Quoted(arg);
  // A tool of one command points to its --help instead of listing.
  if (subcommand.empty()) {
    if (!near.empty()) message += ": " + DidYouMean(near);
    throw UsageError(message);
  }
  const std::string takes = Takes(tool, subcommand);
  throw UsageError(message + ": " + (near.empty() ? takes : DidYouMean(near) + " (" + takes + ")"));
}

}  // namespace

void Scanned::NeedTaken(std::string_view name) const {
  // The check is on what the subcommand takes, not on what the user gave: an option left out
  // passes. Aliases are not in the list, so callers must ask by first name.
  if (std::find(taken.begin(), taken.end(), name) == taken.end())
    throw std::logic_error("the command-line table has no option " + std::string(name) + " here");
}

bool Scanned::Has(std::string_view name) const {
  NeedTaken(name);
  for (const auto& [option, value] : given)
    if (option->name == name) return true;
  return false;
}

// A flag that was given yields an empty string, and only an option not given yields nullopt.
std::optional<std::string> Scanned::Value(std::string_view name) const {
  NeedTaken(name);
  std::optional<std::string> last;
  for (const auto& [option, value] : given)
    if (option->name == name) last = value;
  return last;
}

std::vector<std::string> Scanned::Values(std::string_view name) const {
  NeedTaken(name);
  std::vector<std::string> all;
  for (const auto& [option, value] : given)
    if (option->name == name) all.push_back(value);
  return all;
}

Scanned Scan(const Tool& tool, std::string_view subcommand, std::span<const std::string> args) {
  Scanned scanned;
  // Must be filled before the loop, because the repeat check there calls Value, which throws for a
  // name not in this list.
  scanned.taken = NamesTaken(tool, subcommand);
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are operands. Operands may stand between options, and after
    // "--" everything is one, a second "--" included.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      scanned.operands.push_back(arg);
      continue;
    }
    if (arg == "--" && tool.rules.endOfOptions) {
      optionsEnded = true;
      continue;
    }
    std::optional<Match> match;
    for (const Option& option : tool.options)
      if (BelongsTo(option, subcommand) && (match = MatchOption(option, arg))) break;
    // RefuseUnknown does not return, so match holds an option from here on.
    if (!match) RefuseUnknown(tool, subcommand, arg);
    const Option& option = *match->option;
    const std::string needs = std::string(option.name) + " needs " + std::string(option.needs);
    std::string value;
    if (!option.value.empty()) {
      if (match->attached) {
        value = *match->attached;
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like: "--limit --json" makes "--json" the
        // value. The increment keeps the loop from reading it again.
        value = args[++i];
      } else {
        throw UsageError(needs);
      }
      if (value.empty() && !tool.rules.emptyValues) throw UsageError(needs);
      // The present option is not yet in given, so Value finds only an earlier one. Name and alias
      // count as the same option, since both are stored under one table entry. Flags never get
      // here and may repeat.
      if (tool.rules.repeatsRefused && !option.repeatable && scanned.Value(option.name))
        throw UsageError(std::string(option.name) + " given twice");
    }
    scanned.given.emplace_back(&option, std::move(value));
  }
  return scanned;
}

const Option* ToolOptionNamed(const Tool& tool, std::string_view arg) {
  // The alias is compared only when there is one, or an empty argument would match an option
  // without an alias.
  for (const Option& option : tool.options)
    if (IsToolOption(option) && (arg == option.name || (!option.alias.empty() && arg == option.alias))) return &option;
  return nullptr;
}

std::string UnknownSubcommand(const Tool& tool, std::string_view given) {
  std::vector<std::string_view> names;
  for (const Subcommand& subcommand : tool.subcommands) names.push_back(subcommand.name);
  // The tool's own options are candidates too, as one of them may be mistyped where the subcommand
  // belongs.
  for (const Option& option : tool.options)
    if (IsToolOption(option)) names.push_back(option.name);
  const std::vector<std::string_view> near = NearestNames(given, names);
  const std::string choices = SubcommandChoices(tool);
  const std::string unknown = "unknown subcommand " + Quoted(given) + ": ";
  if (near.empty()) return unknown + "give " + choices;
  return unknown + DidYouMean(near) + " (give " + choices + ")";
}

}  // namespace velmora::cli
