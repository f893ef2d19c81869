// Kind by kind, which columns (saved outputs, or the reference checksums)
// have a checksum, and whether those checksums are the same.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "formats/reference_file.h"
#include "formats/run_output.h"
#include "profile/profile.h"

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
  // The reference build the column reproduces (for the reference column, the
  // output's); none when the notice line names none, and then which route
  // each kind took is not known.
  std::optional<Profile> profile;
  // An output's own two lines, for the machine-readable reports; empty for
  // the reference column.
  std::string buildLine;
  std::string noticeLine;
  // The text report says " (CR LF line ends)" after the source: set for a
  // reference file that came back so from a Windows editor (the tools ship
  // it with LF ends). velmora's own outputs are CR LF by birth: no note.
  bool crlfLineEnds = false;
};

Column ColumnOfRun(std::string marker, std::string source, const RunOutput& run);
Column ColumnOfReference(std::string source, const ReferenceTable& table, Profile profile);

// What the checksums of one kind say; the rules are verdict.cpp's.
enum class Verdict {
  kAgree,           // two or more checksums, all the same
  kDifferExpected,  // different, but the profiles take different routes, or
                    // the route's bits depend on the processor
  kDiffer,          // the same route gave different checksums
  kIncomplete,      // an output lacks a checksum its profile produces
  kNoReference,     // --reference: the reference file has no line for it
  kSingle,          // one column has a checksum, none should have another
  kNone,            // no column has one, and none should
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
  // The worst verdict of a row: kDiffer, kIncomplete, kDifferExpected or
  // kAgree (also when nothing was compared).
  Verdict overall = Verdict::kAgree;
};

struct CompareOptions {
  // The outputs come from one processor model, so that a route whose bits
  // depend on the processor must give the same checksum in each. The
  // outputs do not say which processor ran them.
  bool sameProcessor = false;
  // Reference checksums that settle where the registry cannot: two routes
  // that are different instructions but give the same bits (the square root
  // in single or in double precision) have one reference checksum for both
  // profiles, and then a difference between them is a fault. None: the
  // registry alone decides.
  const ReferenceTable* pinned = nullptr;
};

Comparison CompareColumns(const std::vector<Column>& columns, const CompareOptions& options = {});

}  // namespace velmora::compare
