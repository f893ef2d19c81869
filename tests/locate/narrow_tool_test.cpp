// narrow through the whole command with its streams given: --limit cuts
// the list of differing inputs of two dumps and not their count, and a FILE
// "-" is standard input, read as a named file would be and bounded like it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "locate/locate_tool.h"
#include "tool_run.h"

namespace velmora::locate {
namespace {

using testing::RunTool;
using testing::ToolRun;

ToolRun NarrowWithInput(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  LocateHost host;
  host.hardwareThreads = 2;
  const int status = RunLocateTool(args, {out, err, &in}, host);
  return {status, out.str(), err.str()};
}

std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The inputs ("0x...") of the records where the two dumps' results differ,
// from the files' own lines.
std::vector<std::string> DifferingInputs(const std::string& a, const std::string& b) {
  const std::vector<std::string> la = OutputLines(a);
  const std::vector<std::string> lb = OutputLines(b);
  std::vector<std::string> inputs;
  for (size_t i = 0; i < la.size() && i < lb.size(); ++i)
    if (la[i].starts_with("0x") && la[i] != lb[i]) inputs.push_back(la[i].substr(0, 10));
  return inputs;
}

// The inputs of the rows of narrow's list: its lines that start with one.
std::vector<std::string> ListedInputs(const std::string& out) {
  std::vector<std::string> inputs;
  for (const std::string& line : OutputLines(out))
    if (line.starts_with("0x")) inputs.push_back(line.substr(0, 10));
  return inputs;
}

// ctest runs each test in a process of its own, at once: the files are
// named for the test, so that one test's clean-up is not another's input.
class NarrowTool : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = RunTool({"dump", "3.2.2-x86-64", "--batch", "dck_one_div_sqrt:0:1:0"}).out;
    b_ = RunTool({"dump", "2.6.4-x86-64", "--batch", "dck_one_div_sqrt:0:1:0"}).out;
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const auto folder = std::filesystem::temp_directory_path();
    pathA_ = (folder / ("velmora_narrow_" + test + "_a.txt")).string();
    pathB_ = (folder / ("velmora_narrow_" + test + "_b.txt")).string();
    std::ofstream(pathA_, std::ios::binary) << a_;
    std::ofstream(pathB_, std::ios::binary) << b_;
  }
  void TearDown() override {
    std::filesystem::remove(pathA_);
    std::filesystem::remove(pathB_);
  }
  std::string a_, b_, pathA_, pathB_;
};

TEST_F(NarrowTool, ALimitCutsTheListNotTheCount) {
  const std::vector<std::string> differing = DifferingInputs(a_, b_);
  ASSERT_GT(differing.size(), 3u);
  const std::string count = std::to_string(differing.size());
  const ToolRun all = RunTool({"narrow", pathA_, pathB_});
  EXPECT_EQ(all.status, kExitDiffer);
  EXPECT_EQ(ListedInputs(all.out), differing);
  EXPECT_EQ(all.out.find("differing inputs:"), std::string::npos);

  const ToolRun cut = RunTool({"narrow", pathA_, pathB_, "--limit", "3"});
  EXPECT_EQ(cut.status, kExitDiffer);
  EXPECT_EQ(ListedInputs(cut.out), std::vector<std::string>(differing.begin(), differing.begin() + 3));
  EXPECT_NE(cut.out.find("\nthe first 3 of " + count + " differing inputs:\n"), std::string::npos);
  EXPECT_TRUE(cut.out.ends_with("\n" + count + " of 2048 inputs differ\n")) << cut.out;

  const ToolRun json = RunTool({"narrow", pathA_, pathB_, "--limit", "1", "--json"});
  EXPECT_EQ(json.status, kExitDiffer);
  EXPECT_NE(json.out.find("\"differences\":[{\"input\":\"" + differing[0] + "\""), std::string::npos);
  EXPECT_NE(json.out.find("}],\"differing\":" + count + ","), std::string::npos);
}

TEST_F(NarrowTool, StandardInputIsEitherFile) {
  const std::string name = "(standard input)";
  auto named = [&](std::string text, const std::string& path) {
    for (size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + name.size()))
      text.replace(at, path.size(), name);
    return text;
  };
  const ToolRun files = RunTool({"narrow", pathA_, pathB_, "--limit", "2"});
  const ToolRun second = NarrowWithInput({"narrow", pathA_, "-", "--limit", "2"}, b_);
  EXPECT_EQ(second.status, kExitDiffer) << second.err;
  EXPECT_EQ(second.out, named(files.out, pathB_));
  // In the JSON document a Windows path's backslashes are escaped.
  std::string escapedA;
  for (char c : pathA_) escapedA += c == '\\' ? std::string("\\\\") : std::string(1, c);
  const ToolRun first = NarrowWithInput({"narrow", "-", pathB_, "--json"}, a_);
  EXPECT_EQ(first.status, kExitDiffer) << first.err;
  EXPECT_EQ(first.out, named(RunTool({"narrow", pathA_, pathB_, "--json"}).out, escapedA));
}

TEST_F(NarrowTool, RefusedCommandLinesAndInputs) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string line;
  } cases[] = {
      {{"narrow", "-", "-"}, a_, "standard input (\"-\") can be read only once"},
      {{"narrow", pathA_, pathB_, "--limit", "x"}, "", "--limit needs a whole number of inputs to list, not \"x\""},
      {{"narrow", pathA_, "-"}, "", "(standard input):1: empty, not a velmora-fingerprint file"},
      {{"narrow", pathA_, "-"}, a_.substr(0, a_.size() - 1),
       "(standard input):" + std::to_string(std::count(a_.begin(), a_.end(), '\n')) +
           ": cut short: the last line has no line end"},
      {{"narrow", "-", pathB_}, std::string((4u << 20) + 1, 'x'),
       "(standard input): more than 4 MiB: too large to be a velmora-fingerprint file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ToolRun run = NarrowWithInput(c.args, c.input);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "velmora-locate: " + c.line + "\n");
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace velmora::locate
