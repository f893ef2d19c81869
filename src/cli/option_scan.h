// The arguments of one subcommand split into its options and operands, by
// the tool's table: what each tool makes a command of.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_table.h"

namespace velmora::cli {

struct Scanned {
  std::vector<std::string> operands;
  // Each option as given, in order; the value is empty for a flag.
  std::vector<std::pair<const Option*, std::string>> given;
  // The first names of every option the subcommand takes. Has and Value of
  // a name not among them throw std::logic_error: a builder that asks for
  // "--limt" would otherwise never see the option, and no test would say so.
  std::vector<std::string_view> taken;

  // By the option's first name.
  bool Has(std::string_view name) const;
  // The last value given (a tool that refuses repeats has one at most).
  std::optional<std::string> Value(std::string_view name) const;
  // Every value given, in order (a repeatable option).
  std::vector<std::string> Values(std::string_view name) const;

 private:
  void NeedTaken(std::string_view name) const;
};

// `args` are those after the subcommand's name (all of them for a tool
// without subcommands). An option the subcommand does not take, a value
// missing, or (by the tool's rules) empty or given twice throws UsageError;
// a misspelt option is refused with the nearest the subcommand takes.
Scanned Scan(const Tool& tool, std::string_view subcommand, std::span<const std::string> args);

// The tool's own option (--help, --version) an argument is, or null.
const Option* ToolOptionNamed(const Tool& tool, std::string_view arg);

// "unknown subcommand "dif": did you mean diff? (give ...)".
std::string UnknownSubcommand(const Tool& tool, std::string_view given);

}  // namespace velmora::cli
