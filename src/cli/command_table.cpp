#include "cli/command_table.h"

#include "text/words.h"

namespace velmora::cli {
namespace {

// "a, b and c", or "a, b or c".
std::string Listed(const std::vector<std::string>& items, std::string_view last) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i != 0 && i + 1 == items.size()) {
      text.append(" ").append(last).append(" ");
    } else if (i != 0) {
      text += ", ";
    }
    text += items[i];
  }
  return text;
}

}  // namespace

const Subcommand* FindSubcommand(const Tool& tool, std::string_view name) {
  for (const Subcommand& subcommand : tool.subcommands)
    if (subcommand.name == name) return &subcommand;
  return nullptr;
}

bool IsToolOption(const Option& option) { return option.subcommands.empty(); }

bool BelongsTo(const Option& option, std::string_view subcommand) {
  if (IsToolOption(option)) return true;
  for (std::string_view word : Words(option.subcommands))
    if (word == subcommand) return true;
  return false;
}

std::vector<const Option*> OptionsOf(const Tool& tool, std::string_view subcommand) {
  std::vector<const Option*> options;
  for (const Option& option : tool.options)
    if (!IsToolOption(option) && BelongsTo(option, subcommand)) options.push_back(&option);
  return options;
}

std::string Label(const Option& option) {
  std::string label(option.name);
  if (!option.value.empty()) label.append(" ").append(option.value);
  return label;
}

std::string Takes(const Tool& tool, std::string_view subcommand) {
  std::vector<std::string> labels;
  std::vector<std::string> forms;
  for (const Option* option : OptionsOf(tool, subcommand)) (option->form ? forms : labels).push_back(Label(*option));
  labels.insert(labels.end(), forms.begin(), forms.end());
  std::string text(subcommand);
  if (labels.empty()) return text.append(" takes no option");
  return text.append(" takes ").append(Listed(labels, "and"));
}

std::string SubcommandChoices(const Tool& tool) {
  std::vector<std::string> names;
  for (const Subcommand& subcommand : tool.subcommands) names.emplace_back(subcommand.name);
  return Listed(names, "or");
}

}  // namespace velmora::cli
