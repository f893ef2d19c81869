#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "compare/comparison.h"
#include "compare/report_text.h"

namespace velmora::compare {
namespace {

constexpr const char* kA = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
constexpr const char* kB = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";

Cell Sum(const char* checksum) { return {CellState::kChecksum, checksum, "", 0}; }
Cell Lacking(CellState state) { return {state, "", state == CellState::kFailed ? "OutOfMemory: Out of memory" : "", 7}; }

// Columns whose only filled cell is that of dck_sqrt.
std::vector<Column> ColumnsOf(const std::vector<Cell>& sqrtCells) {
  std::vector<Column> columns;
  for (size_t i = 0; i < sqrtCells.size(); ++i) {
    Column column{"[" + std::to_string(i + 1) + "]", "run" + std::to_string(i + 1), "label", false, {}, std::nullopt, "", ""};
    column.cells[dck_sqrt] = sqrtCells[i];
    columns.push_back(column);
  }
  return columns;
}

const Row& RowOf(const Comparison& comparison, TDeterministicCheckKind kind) {
  for (const Row& row : comparison.rows)
    if (row.kind == kind) return row;
  throw std::runtime_error("no row");
}

TEST(CompareColumns, VerdictPerKind) {
  const struct {
    const char* what;
    std::vector<Cell> cells;
    Verdict verdict;
    const char* text;
  } cases[] = {
      {"two equal", {Sum(kA), Sum(kA)}, Verdict::kAgree, "agree"},
      {"two different", {Sum(kA), Sum(kB)}, Verdict::kDiffer, "DIFFER"},
      {"odd one out", {Sum(kA), Sum(kB), Sum(kA)}, Verdict::kDiffer, "DIFFER: [1] [3] | [2]"},
      {"odd one out first", {Sum(kB), Sum(kA), Sum(kA)}, Verdict::kDiffer, "DIFFER: [1] | [2] [3]"},
      // An unexpected difference outranks an output that lacks the kind.
      {"different with one lacking", {Sum(kA), Lacking(CellState::kCutOff), Sum(kB)}, Verdict::kDiffer, "DIFFER"},
      // Without a profile, a build's "unknown kind" is taken at its word.
      {"equal where present", {Sum(kA), Lacking(CellState::kUnknownKind), Sum(kA)}, Verdict::kAgree, "agree"},
      {"one checksum, one failed", {Lacking(CellState::kFailed), Sum(kB)}, Verdict::kIncomplete, "incomplete"},
      {"none, one cut off", {Lacking(CellState::kUnknownKind), Lacking(CellState::kCutOff)}, Verdict::kIncomplete,
       "incomplete"},
      {"none, no formula", {Lacking(CellState::kUnknownKind), Lacking(CellState::kUnknownKind)}, Verdict::kNone, "-"},
  };
  for (const auto& c : cases) {
    const std::vector<Column> columns = ColumnsOf(c.cells);
    const Comparison comparison = CompareColumns(columns);
    const Row& row = RowOf(comparison, dck_sqrt);
    EXPECT_EQ(row.verdict, c.verdict) << c.what;
    EXPECT_EQ(VerdictText(columns, row), c.text) << c.what;
    // Every other kind of the run list was not run in these columns.
    EXPECT_EQ(RowOf(comparison, dck_round).verdict, Verdict::kIncomplete) << c.what;
  }
}

TEST(CompareColumns, RowsFollowTheRunListThenOtherKindsOutputsHave) {
  std::vector<Column> columns = ColumnsOf({Sum(kA), Sum(kA)});
  Comparison comparison = CompareColumns(columns);
  ASSERT_EQ(comparison.rows.size(), std::size(kRunList));
  for (size_t i = 0; i < std::size(kRunList); ++i) EXPECT_EQ(comparison.rows[i].kind, kRunList[i]);

  // The reference file lists kinds a run never checks; they add no row.
  Column reference{"[ref]", "ref.tsv", "profile", true, {}, std::nullopt, "", ""};
  for (Cell& cell : reference.cells) cell = Lacking(CellState::kNoReference);
  reference.cells[dck_interlocked] = Sum(kA);
  columns.push_back(reference);
  EXPECT_EQ(CompareColumns(columns).rows.size(), std::size(kRunList));

  // An output of a tool that ran dck_interlocked does.
  columns[1].cells[dck_interlocked] = Sum(kB);
  comparison = CompareColumns(columns);
  ASSERT_EQ(comparison.rows.size(), std::size(kRunList) + 1);
  EXPECT_EQ(comparison.rows.back().kind, dck_interlocked);
  EXPECT_EQ(comparison.rows.back().verdict, Verdict::kDiffer);
}

TEST(CompareColumns, AMissingReferenceIsShownAsSuch) {
  std::vector<Column> columns = ColumnsOf({Sum(kA)});
  Column reference{"[ref]", "ref.tsv", "profile", true, {}, std::nullopt, "", ""};
  for (Cell& cell : reference.cells) cell = Lacking(CellState::kNoReference);
  columns.push_back(reference);
  const Comparison comparison = CompareColumns(columns);
  EXPECT_EQ(VerdictText(columns, RowOf(comparison, dck_sqrt)), "no reference");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the report ends with a line end";
  return lines;
}

TEST(RenderReport, LegendAlignedTableNotesAndSummary) {
  std::vector<Column> columns = ColumnsOf({Sum(kA), Lacking(CellState::kFailed), Sum(kB)});
  columns[0].label = "Velmora, built using 12.2.0 for Linux x86_64 / Arithmetic follows the 3.2.2 x86-64 reference build";
  columns[0].cells[dck_round] = Sum(kA);
  columns[1].cells[dck_round] = Sum(kA);
  columns[2].cells[dck_round] = Lacking(CellState::kCutOff);
  const std::string report = RenderReport(columns, CompareColumns(columns));
  EXPECT_EQ(report.find('\r'), std::string::npos);
  const std::vector<std::string> lines = Lines(report);
  ASSERT_GE(lines.size(), 5u + std::size(kRunList));

  EXPECT_EQ(lines[0],
            "[1] run1: Velmora, built using 12.2.0 for Linux x86_64 / Arithmetic follows the 3.2.2 x86-64 reference build");
  EXPECT_EQ(lines[1], "[2] run2: label");
  EXPECT_EQ(lines[2], "[3] run3: label");
  EXPECT_EQ(lines[3], "");

  // Header and rows: every column starts at the same place on every line.
  const std::string& header = lines[4];
  const size_t verdictColumn = header.find("verdict");
  ASSERT_NE(verdictColumn, std::string::npos);
  for (size_t r = 0; r < std::size(kRunList); ++r) {
    const std::string& row = lines[5 + r];
    EXPECT_TRUE(row.starts_with(std::string(KindName(kRunList[r])) + " ")) << row;
    for (const char* marker : {"[1]", "[2]", "[3]"}) {
      const size_t at = header.find(marker);
      EXPECT_NE(row[at], ' ') << row;
      EXPECT_EQ(row[at - 1], ' ') << row;
    }
    EXPECT_EQ(row[verdictColumn - 1], ' ') << row;
    EXPECT_NE(row[verdictColumn], ' ') << row;
  }
  EXPECT_EQ(lines[5], "dck_round                " + std::string(kA) + "  " + kA + "  cut off                           incomplete");
  const std::string sqrtRow = lines[5 + 11];
  EXPECT_NE(sqrtRow.find(std::string(kA) + "  failed "), std::string::npos) << sqrtRow;
  EXPECT_TRUE(sqrtRow.ends_with("  DIFFER")) << sqrtRow;

  EXPECT_NE(report.find("\n[2] dck_sqrt failed at line 7: OutOfMemory: Out of memory\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\ndck_sqrt differs where it must agree: [1] [2] [3] route not known\n"), std::string::npos) << report;
  EXPECT_EQ(lines.back(),
            "Verdict: DIFFER. 1 kind differs unexpectedly: dck_sqrt; 14 lack a checksum in an output: dck_round, "
            "dck_trunc, dck_frac, dck_sin, dck_bd_sin, dck_tricky_sin, dck_mul, dck_mulWTypecast, dck_mulPiConst, "
            "dck_mulPiConstWTypecast, dck_one_div_x, dck_one_div_sqrt, dck_sse_one_div_sqrt, dck_sse_rsqrtps.");
}

TEST(RenderReport, SummaryWhenNothingDiffersOrNothingIsCompared) {
  // Columns that name no profile and say every other kind is unknown to them.
  const auto onlySqrt = [](std::vector<Cell> cells) {
    std::vector<Column> columns = ColumnsOf(cells);
    for (Column& column : columns)
      for (TDeterministicCheckKind kind : kRunList)
        if (kind != dck_sqrt) column.cells[kind] = Lacking(CellState::kUnknownKind);
    return columns;
  };
  std::vector<Column> columns = onlySqrt({Sum(kA), Sum(kA)});
  EXPECT_TRUE(RenderReport(columns, CompareColumns(columns)).ends_with("\nVerdict: agree. The one compared kind agrees.\n"));
  columns = onlySqrt({Sum(kA), Lacking(CellState::kUnknownKind)});
  EXPECT_TRUE(RenderReport(columns, CompareColumns(columns))
                  .ends_with("\nVerdict: agree. No kind has a checksum in two columns: nothing was compared.\n"));
}

}  // namespace
}  // namespace velmora::compare
