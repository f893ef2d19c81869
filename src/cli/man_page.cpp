/*
 * Builds a troff page as one string, section by section, from a tool's command table. ManPage
 * chooses between two shapes: a tool with an entry for the empty subcommand name takes its
 * description from that entry, another gets a COMMANDS section with a subsection per subcommand.
 * Descriptions, usage forms and option heads go through TroffLine before macros and font changes
 * are put around them, since it would escape those too.
 */
#include "cli/man_page.h"

#include <cctype>

#include "text/words.h"

namespace velmora::cli {
namespace {

// Each line escaped; the text ends in a line end as the help's do.
std::string TroffText(std::string_view text) {
  std::string out;
  // Blank lines are dropped, because troff would show them as vertical space: "a\n\nb" gives the
  // two lines "a" and "b".
  for (std::string_view line : Split(text, '\n'))
    if (!line.empty()) out.append(TroffLine(line)).append("\n");
  return out;
}

std::string Synopsis(std::string_view program, const std::vector<std::string_view>& forms) {
  std::string text;
  for (std::string_view form : forms)
    for (std::string_view line : Split(form, '\n')) {
      // The first line of a form is told by its address, which works because Split returns views
      // into the form. Later lines get spaces for the program's name and the blank after it, so a
      // name of 7 characters indents them by 8.
      std::string shown = line.data() == form.data() ? std::string(program).append(" ")
                                                     : std::string(program.size() + 1, ' ');
      text.append(TroffLine(shown.append(line))).append("\n");
    }
  return text;
}

// An alias "-j", name "--jobs" and value "N" give the head "\fB\-j\fR, \fB\-\-jobs\fR \fIN\fR".
std::string OptionItem(const Option& option) {
  std::string head;
  if (!option.alias.empty()) head.append("\\fB").append(TroffLine(option.alias)).append("\\fR, ");
  head.append("\\fB").append(TroffLine(option.name)).append("\\fR");
  std::string argument(option.value);
  if (!option.operands.empty()) argument.append(argument.empty() ? "" : " ").append(option.operands);
  if (!argument.empty()) head.append(" \\fI").append(TroffLine(argument)).append("\\fR");
  // .TP takes the one line after it as the item's tag, so the head must stay a single line.
  return std::string(".TP\n").append(head).append("\n").append(TroffText(option.more));
}

// What a subcommand's help says, the option list as every option's long
// description, the dump's --batch (which the help's list leaves out) too.
std::string Body(const Tool& tool, const Subcommand& subcommand, bool withExitStatus) {
  std::string text;
  for (const Part& part : subcommand.parts) {
    if (part.kind == Part::kOptionList) {
      for (const Option* option : OptionsOf(tool, subcommand.name)) text += OptionItem(*option);
    } else if (part.kind == Part::kText || withExitStatus) {
      // Without withExitStatus the exit status is left out here, and ManPage prints it as a
      // section of its own.
      text.append(".PP\n").append(TroffText(part.text));
    }
  }
  return text;
}

std::string ExitStatus(const std::vector<Part>& parts) {
  std::string text;
  for (const Part& part : parts)
    if (part.kind == Part::kExitStatus) text.append(".SH \"EXIT STATUS\"\n").append(TroffText(part.text));
  return text;
}

}  // namespace

std::string TroffLine(std::string_view line) {
  std::string out;
  // \& prints nothing, but it keeps a leading dot or quote from starting a troff request: ".nf"
  // becomes "\&.nf".
  if (!line.empty() && (line[0] == '.' || line[0] == '\'')) out += "\\&";
  for (char c : line) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ManPage(const Tool& tool, std::string_view source) {
  std::string title(tool.program);
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string page = ".TH ";
  page.append(title).append(" 1 \"\" \"").append(source).append("\" \"Velmora\"\n");
  page.append(".SH NAME\n").append(TroffLine(tool.program)).append(" \\- ").append(TroffLine(tool.summary)).append("\n");
  // .nf stops troff from refilling the lines, which would undo Synopsis's alignment; .fi must
  // follow to fill the description again.
  page += ".SH SYNOPSIS\n.nf\n";
  for (const Subcommand& subcommand : tool.subcommands) page += Synopsis(tool.program, subcommand.usage);
  page += Synopsis(tool.program, tool.usageEnd) + ".fi\n";
  page += ".SH DESCRIPTION\n";
  const Subcommand* only = FindSubcommand(tool, "");
  if (only != nullptr) {
    page += Body(tool, *only, false);
  } else {
    for (const Part& part : tool.parts)
      if (part.kind == Part::kText) page.append(".PP\n").append(TroffText(part.text));
    page += ".SH COMMANDS\n";
    for (const Subcommand& subcommand : tool.subcommands)
      page.append(".SS ").append(subcommand.name).append("\n.nf\n").append(Synopsis(tool.program, subcommand.usage))
          .append(".fi\n").append(Body(tool, subcommand, true));
  }
  page += ".SH OPTIONS\n";
  for (const Option& option : tool.options)
    if (IsToolOption(option)) page += OptionItem(option);
  // With several subcommands only the tool's own parts are read here, as Body has already put each
  // subcommand's exit status in its subsection.
  page += ExitStatus(only != nullptr ? only->parts : tool.parts);
  page += ".SH \"SEE ALSO\"\nvelmora(1), velmora\\-compare(1), velmora\\-locate(1);\n"
          "the README and the manual (docs/) in share/doc/velmora.\n";
  return page;
}

}  // namespace velmora::cli
