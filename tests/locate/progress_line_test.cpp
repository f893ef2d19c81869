// The progress line and the lines written while it is up (a program kind's
// standard error): on a terminal, a line must never share its row with the
// progress line, whose tail would stand after it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "locate/progress_line.h"

namespace velmora::locate {
namespace {

// What a terminal shows for `bytes`: a carriage return moves to the row's
// first column and what follows overwrites it; blanks at a row's end are
// not seen.
std::vector<std::string> Screen(const std::string& bytes) {
  std::vector<std::string> rows{""};
  size_t column = 0;
  for (char c : bytes) {
    std::string& row = rows.back();
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      rows.emplace_back();
      column = 0;
    } else {
      if (column < row.size())
        row[column] = c;
      else
        row.push_back(c);
      ++column;
    }
  }
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

ProgressCount HalfDone() {
  ProgressCount count;
  count.values = count.work = 500;
  count.totalValues = count.totalWork = 1000;
  return count;
}

TEST(ProgressLine, ALineWrittenWhileItIsUpGetsARowOfItsOwn) {
  std::ostringstream err;
  {
    ProgressLine progress(err, true);
    progress.Update(HalfDone());
    progress.WriteLine("k: no tables");
    progress.WriteLine("k: again");
    progress.Update(HalfDone());  // drawn again at once, not a quarter second later
    const std::vector<std::string> rows = Screen(err.str());
    ASSERT_EQ(rows.size(), 3u) << err.str();
    EXPECT_EQ(rows[0], "k: no tables");
    EXPECT_EQ(rows[1], "k: again");
    EXPECT_NE(rows[2].find("% of 1000 values"), std::string::npos) << rows[2];
  }
  // Gone when the progress line is: only the two lines are left on screen.
  EXPECT_EQ(Screen(err.str()), (std::vector<std::string>{"k: no tables", "k: again", ""}));
}

TEST(ProgressLine, OffATerminalLinesAreWrittenAsTheyAre) {
  std::ostringstream err;
  ProgressLine progress(err, false);
  progress.Update(HalfDone());
  progress.WriteLine("k: line");
  EXPECT_EQ(err.str(), "k: line\n");
}

}  // namespace
}  // namespace velmora::locate
