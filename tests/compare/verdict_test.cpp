#include "compare/verdict.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "compare/comparison.h"
#include "formats/reference_file.h"
#include "compare/report_text.h"

namespace velmora::compare {
namespace {

constexpr const char* kSumsA = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
constexpr const char* kSumsB = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";

using P = velmora::Profile;

// One output's cell of the kind under test, and the profile its notice line
// names (none: a notice line without one).
struct RunCell {
  std::optional<P> profile;
  CellState state;
  const char* checksum = "";
};

// Columns in which every other kind has a checksum, the same in each, so
// that only the kind under test decides the overall verdict.
std::vector<Column> ColumnsOf(TDeterministicCheckKind kind, const std::vector<RunCell>& cells) {
  std::vector<Column> columns;
  for (size_t i = 0; i < cells.size(); ++i) {
    Column column{"[" + std::to_string(i + 1) + "]", "run", "label", false, {}, cells[i].profile, "", ""};
    for (TDeterministicCheckKind other : kRunList) column.cells[other] = {CellState::kChecksum, kSumsA, "", 1};
    // ... except where the profile has no formula, as a real output says.
    for (TDeterministicCheckKind other : kRunList)
      if (cells[i].profile && RouteFor(other, *cells[i].profile) == nullptr)
        column.cells[other] = {CellState::kUnknownKind, "", "", 1};
    column.cells[kind] = {cells[i].state, cells[i].checksum, cells[i].state == CellState::kFailed ? "E: e" : "", 1};
    columns.push_back(column);
  }
  return columns;
}

Cell RefCell(const char* checksum) {
  return checksum ? Cell{CellState::kChecksum, checksum, "", 1} : Cell{CellState::kNoReference, "", "", 0};
}

TEST(Verdict, FromRoutesProfilesAndProcessor) {
  using enum CellState;
  const ReferenceTable sqrtPinned = ParseReferenceFile("dck_sqrt\tall\t" + std::string(kSumsA) + "\n");
  const struct {
    const char* what;
    TDeterministicCheckKind kind;
    std::vector<RunCell> cells;
    Verdict verdict;
    bool sameProcessor = false;
    const ReferenceTable* pinned = nullptr;
  } cases[] = {
      {"same route, same checksum", dck_mul, {{P::kX64_322, kChecksum, kSumsA}, {P::kX64_264, kChecksum, kSumsA}},
       Verdict::kAgree},
      {"other routes, same checksum", dck_round, {{P::kX64_322, kChecksum, kSumsA}, {P::kX64_264, kChecksum, kSumsA}},
       Verdict::kAgree},
      // dck_one_div_sqrt: SQRTSS and DIVSS in single precision on 3.2.2, the
      // double-precision pair on 2.6.4 x86-64.
      {"2.6.4 against 3.2.2 on 1/sqrt", dck_one_div_sqrt, {{P::kX64_322, kChecksum, kSumsA}, {P::kX64_264, kChecksum, kSumsB}},
       Verdict::kDifferExpected},
      {"3.2.2 x86-64 against 3.2.2 i386 on 1/sqrt: one route", dck_one_div_sqrt,
       {{P::kX64_322, kChecksum, kSumsA}, {P::kI386_322, kChecksum, kSumsB}}, Verdict::kDiffer},
      {"one profile twice", dck_trunc, {{P::kX64_264, kChecksum, kSumsA}, {P::kX64_264, kChecksum, kSumsB}}, Verdict::kDiffer},
      // Both i386 profiles take FSIN of a single: the processor decides.
      {"FSIN on two processors", dck_sin, {{P::kI386_322, kChecksum, kSumsA}, {P::kI386_264, kChecksum, kSumsB}},
       Verdict::kDifferExpected},
      {"FSIN on one processor", dck_sin, {{P::kI386_322, kChecksum, kSumsA}, {P::kI386_264, kChecksum, kSumsB}},
       Verdict::kDiffer, true},
      {"RSQRTPS on two processors", dck_sse_rsqrtps, {{P::kI386_322, kChecksum, kSumsA}, {P::kI386_322, kChecksum, kSumsB}},
       Verdict::kDifferExpected},
      {"other routes on one processor", dck_sin, {{P::kX64_322, kChecksum, kSumsA}, {P::kX64_264, kChecksum, kSumsB}},
       Verdict::kDifferExpected, true},
      // Square root in single or in double precision: other instructions,
      // the same bits, and the reference says so.
      {"other routes the reference pins to one checksum", dck_sqrt,
       {{P::kX64_322, kChecksum, kSumsA}, {P::kX64_264, kChecksum, kSumsB}}, Verdict::kDiffer, false, &sqrtPinned},
      {"other routes, no reference to pin them", dck_sqrt, {{P::kX64_322, kChecksum, kSumsA}, {P::kX64_264, kChecksum, kSumsB}},
       Verdict::kDifferExpected},
      {"a notice line without a profile", dck_one_div_sqrt, {{P::kX64_322, kChecksum, kSumsA}, {std::nullopt, kChecksum, kSumsB}},
       Verdict::kDiffer},
      // The x86-64 builds have no formula for the packed kinds.
      {"no formula against a checksum", dck_sse_one_div_sqrt,
       {{P::kX64_322, kUnknownKind}, {P::kI386_322, kChecksum, kSumsA}}, Verdict::kDifferExpected},
      {"no formula in either", dck_sse_rsqrtps, {{P::kX64_322, kUnknownKind}, {P::kX64_264, kUnknownKind}},
       Verdict::kNone},
      {"no formula, cut off before its line", dck_sse_rsqrtps, {{P::kX64_322, kCutOff}, {P::kX64_264, kUnknownKind}},
       Verdict::kNone},
      {"cut off", dck_sqrt, {{P::kX64_322, kChecksum, kSumsA}, {P::kX64_322, kCutOff}}, Verdict::kIncomplete},
      {"failed", dck_sqrt, {{P::kX64_322, kFailed}, {P::kX64_322, kChecksum, kSumsA}}, Verdict::kIncomplete},
      {"not run", dck_sqrt, {{P::kX64_322, kNotRun}, {P::kX64_322, kChecksum, kSumsA}}, Verdict::kIncomplete},
      {"unknown to a build whose profile has it", dck_sqrt, {{P::kX64_322, kUnknownKind}, {P::kX64_322, kChecksum, kSumsA}},
       Verdict::kIncomplete},
      {"expected difference and a cut-off third", dck_one_div_sqrt,
       {{P::kX64_322, kChecksum, kSumsA}, {P::kX64_264, kChecksum, kSumsB}, {P::kX64_264, kCutOff}}, Verdict::kIncomplete},
      {"unexpected difference and a cut-off third", dck_one_div_sqrt,
       {{P::kX64_322, kChecksum, kSumsA}, {P::kI386_322, kChecksum, kSumsB}, {P::kX64_264, kCutOff}}, Verdict::kDiffer},
  };
  for (const auto& c : cases) {
    const std::vector<Column> columns = ColumnsOf(c.kind, c.cells);
    const Comparison comparison = CompareColumns(columns, {c.sameProcessor, c.pinned});
    const auto row = std::find_if(comparison.rows.begin(), comparison.rows.end(), [&](const Row& r) { return r.kind == c.kind; });
    ASSERT_NE(row, comparison.rows.end()) << c.what;
    EXPECT_EQ(row->verdict, c.verdict) << c.what << ": " << VerdictText(columns, *row);
    // The other kinds agree or lack a formula, so the kind decides the whole.
    const Verdict overall = c.verdict == Verdict::kNone ? Verdict::kAgree : c.verdict;
    EXPECT_EQ(comparison.overall, overall) << c.what;
  }
}

TEST(Verdict, AgainstTheReference) {
  // One 3.2.2 x86-64 output and the reference column of its profile.
  const struct {
    const char* what;
    CellState state;
    const char* checksum;
    const char* reference;  // nullptr: the file has no line
    Verdict verdict;
  } cases[] = {
      {"as referenced", CellState::kChecksum, kSumsA, kSumsA, Verdict::kAgree},
      {"edited", CellState::kChecksum, kSumsB, kSumsA, Verdict::kDiffer},
      {"cut off where the reference has a checksum", CellState::kCutOff, "", kSumsA, Verdict::kIncomplete},
      {"failed where the reference has a checksum", CellState::kFailed, "", kSumsA, Verdict::kIncomplete},
      {"no reference line", CellState::kChecksum, kSumsA, nullptr, Verdict::kNoReference},
  };
  for (const auto& c : cases) {
    std::vector<Column> columns = ColumnsOf(dck_trunc, {{P::kX64_322, c.state, c.checksum}});
    Column reference{"[ref]", "ref.tsv", "reference", true, {}, P::kX64_322, "", ""};
    for (Cell& cell : reference.cells) cell = RefCell(kSumsA);
    reference.cells[dck_trunc] = RefCell(c.reference);
    columns.push_back(reference);
    const Comparison comparison = CompareColumns(columns);
    const auto row = std::find_if(comparison.rows.begin(), comparison.rows.end(), [](const Row& r) { return r.kind == dck_trunc; });
    EXPECT_EQ(row->verdict, c.verdict) << c.what;
  }
}

}  // namespace
}  // namespace velmora::compare
