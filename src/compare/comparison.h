// Kind by kind, which columns (saved outputs, or the reference checksums)
// have a checksum, and whether those checksums are the same.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "compare/profile.h"
#include "compare/reference_file.h"
#include "compare/run_output.h"

namespace velmora::compare {

enum class CellState { kChecksum, kUnknownKind, kFailed, kCutOff, kNotRun, kNoReference };

struct Cell {
  CellState state = CellState::kNotRun;
  std::string checksum;  // for kChecksum
  std::string failure;   // for kFailed: "ClassName: message"
  int line = 0;          // in the column's input, where there is one
};

struct Column {
  std::string marker;  // "[1]", "[2]", … or "[ref]"
  std::string source;  // file name, "(standard input)" or the reference file
  std::string label;   // "build line / notice line", or the profile
  bool isReference = false;
  std::array<Cell, kKindCount> cells;
};

Column ColumnOfRun(std::string marker, std::string source, const RunOutput& run);
Column ColumnOfReference(std::string source, const ReferenceTable& table, const Profile& profile);

enum class Verdict {
  kAgree,             // every column has the same checksum
  kAgreeWherePresent,  // two or more have it, all the same; others lack it
  kDiffer,            // two checksums are not the same
  kSingle,            // one column has a checksum: nothing to compare
  kNone,              // no column has one
};

struct Row {
  TDeterministicCheckKind kind;
  Verdict verdict;
  // Columns (indices) with a checksum, grouped by checksum, in the order the
  // checksums first appear.
  std::vector<std::vector<size_t>> groups;
};

struct Comparison {
  // The run list first, then any other kind an output has a block for.
  std::vector<Row> rows;
  bool AnyDiffer() const;
};

Comparison CompareColumns(const std::vector<Column>& columns);

}  // namespace velmora::compare
