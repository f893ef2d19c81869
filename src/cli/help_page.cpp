#include "cli/help_page.h"

#include <algorithm>

#include "text/words.h"

namespace velmora::cli {
namespace {

// "usage: velmora-locate diff A B\n" and "       velmora-locate ..." after
// it; continuation lines under the first word after the program's name.
std::string UsageLines(std::string_view program, const std::vector<std::string_view>& forms, bool first) {
  constexpr std::string_view kUsage = "usage: ";
  const std::string under(kUsage.size() + program.size() + 1, ' ');
  std::string text;
  for (std::string_view form : forms) {
    if (first) {
      text += kUsage;
    } else {
      text.append(kUsage.size(), ' ');
    }
    first = false;
    text.append(program).append(" ");
    for (std::string_view line : Split(form, '\n')) {
      if (line.data() != form.data()) text += under;
      text.append(line).append("\n");
    }
  }
  return text;
}

std::string OptionList(const Tool& tool, const Subcommand& subcommand) {
  std::vector<std::pair<std::string, std::string_view>> rows;
  size_t column = subcommand.column;
  for (const Option* option : OptionsOf(tool, subcommand.name)) {
    if (option->help.empty()) continue;
    std::string label = Label(*option);
    if (!option->operands.empty()) label.append(" ").append(option->operands);
    column = std::max(column, label.size() + 2);
    rows.emplace_back(std::move(label), option->help);
  }
  std::string text;
  for (const auto& [label, help] : rows)
    text.append(label).append(column - label.size(), ' ').append(Wrapped(help, column, column, subcommand.width));
  return text;
}

std::string Parts(const Tool& tool, const Subcommand* subcommand, const std::vector<Part>& parts) {
  std::string text;
  for (const Part& part : parts) {
    if (part.kind != Part::kOptionList) {
      text += part.text;
    } else if (subcommand != nullptr) {
      text += OptionList(tool, *subcommand);
    }
  }
  return text;
}

}  // namespace

std::string Wrapped(std::string_view text, size_t firstUsed, size_t indent, size_t width) {
  std::string out;
  size_t used = firstUsed;
  bool lineEmpty = true;
  for (std::string_view piece : Split(text, '\n')) {
    if (piece.data() != text.data()) {
      out.append("\n").append(indent, ' ');
      used = indent;
      lineEmpty = true;
    }
    for (std::string_view word : Words(piece)) {
      if (!lineEmpty && used + 1 + word.size() > width) {
        out.append("\n").append(indent, ' ');
        used = indent;
        lineEmpty = true;
      }
      if (!lineEmpty) {
        out += ' ';
        ++used;
      }
      out += word;
      used += word.size();
      lineEmpty = false;
    }
  }
  return out + "\n";
}

std::string HelpPage(const Tool& tool, std::string_view name) {
  const Subcommand* subcommand = FindSubcommand(tool, name);
  if (subcommand != nullptr)
    return UsageLines(tool.program, subcommand->usage, true) + Parts(tool, subcommand, subcommand->parts);
  std::string text;
  bool first = true;
  for (const Subcommand& each : tool.subcommands) {
    text += UsageLines(tool.program, each.usage, first);
    first = false;
  }
  text += UsageLines(tool.program, tool.usageEnd, first);
  return text + Parts(tool, nullptr, tool.parts);
}

}  // namespace velmora::cli
