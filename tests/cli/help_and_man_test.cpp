// The help texts and man pages read off the tables: every option is in
// both, the option lists wrap as they always have, and each text is plain
// enough for its reader (no tab, no line end missing, troff's own
// characters escaped).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/help_page.h"
#include "cli/man_page.h"
#include "cli/tool_tables.h"
#include "text/words.h"

namespace velmora::cli {
namespace {

TEST(HelpAndMan, EveryOptionIsInTheHelpOfEachOfItsSubcommandsAndInTheManPage) {
  for (const Tool* tool : {&LocateTool(), &CompareTool()}) {
    const std::string page = ManPage(*tool, "p 1");
    for (const Option& option : tool->options) {
      SCOPED_TRACE(std::string(tool->program) + " " + std::string(option.name));
      EXPECT_NE(page.find("\\fB" + TroffLine(option.name) + "\\fR"), std::string::npos);
      EXPECT_FALSE(option.more.empty());
      if (IsToolOption(option)) {
        // --help is what prints the text, which velmora-compare's does not
        // name; the man page does.
        if (option.name != "--help") {
          EXPECT_NE(HelpPage(*tool, "").find(option.name), std::string::npos);
        }
        continue;
      }
      for (std::string_view subcommand : Words(option.subcommands)) {
        ASSERT_NE(FindSubcommand(*tool, subcommand), nullptr) << subcommand;
        EXPECT_NE(HelpPage(*tool, subcommand).find(Label(option)), std::string::npos) << subcommand;
      }
    }
  }
}

TEST(HelpAndMan, NoSubcommandTakesTwoOptionsOfOneName) {
  for (const Tool* tool : {&LocateTool(), &CompareTool()})
    for (const Subcommand& subcommand : tool->subcommands) {
      std::vector<std::string_view> names;
      for (const Option& option : tool->options)
        if (BelongsTo(option, subcommand.name)) names.push_back(option.name);
      std::sort(names.begin(), names.end());
      EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << subcommand.name;
    }
}

TEST(HelpAndMan, TextsAreWholeLinesWithoutTabs) {
  for (const Tool* tool : {&LocateTool(), &CompareTool()}) {
    std::vector<std::string> texts{HelpPage(*tool, ""), ManPage(*tool, "p 1")};
    for (const Subcommand& subcommand : tool->subcommands) texts.push_back(HelpPage(*tool, subcommand.name));
    for (const std::string& text : texts) {
      EXPECT_EQ(text.back(), '\n');
      EXPECT_EQ(text.find('\t'), std::string::npos);
      EXPECT_EQ(text.find("\n\n"), std::string::npos);
    }
  }
}

TEST(HelpAndMan, WrappingFillsToTheWidthAndBreaksWhereTold) {
  struct Case {
    std::string_view text;
    size_t used, indent, width;
    std::string_view wrapped;
  };
  const Case cases[] = {
      {"aa bb cc", 0, 2, 5, "aa bb\n  cc\n"},
      {"aa bb cc", 0, 2, 4, "aa\n  bb\n  cc\n"},
      {"aaaaaa bb", 3, 3, 5, "aaaaaa\n   bb\n"},  // a word longer than the line stands alone
      {"aa\nbb cc", 0, 1, 80, "aa\n bb cc\n"},
      {"a", 10, 10, 11, "a\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.used, c.indent, c.width), c.wrapped) << c.text;
}

TEST(HelpAndMan, TroffLinesEscapeBackslashesHyphensAndLeadingControls) {
  EXPECT_EQ(TroffLine("--tsv -"), "\\-\\-tsv \\-");
  EXPECT_EQ(TroffLine("C:\\out"), "C:\\eout");
  EXPECT_EQ(TroffLine(".hidden"), "\\&.hidden");
  EXPECT_EQ(TroffLine("'quoted'"), "\\&'quoted'");
  EXPECT_EQ(TroffLine("a.b"), "a.b");
}

TEST(HelpAndMan, NoManPageLineStartsWithAControlCharacterThatIsNotARequest) {
  for (const Tool* tool : {&LocateTool(), &CompareTool()}) {
    const std::string page = ManPage(*tool, "p 1");
    for (std::string_view line : Split(page, '\n')) {
      if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
      const std::string_view request = line.substr(1, line.find(' ') == std::string_view::npos ? line.npos : line.find(' ') - 1);
      EXPECT_TRUE(request == "TH" || request == "SH" || request == "SS" || request == "PP" || request == "TP" ||
                  request == "nf" || request == "fi")
          << line;
    }
  }
}

}  // namespace
}  // namespace velmora::cli
