#include "compare/report_text.h"

#include <algorithm>

namespace velmora::compare {
namespace {

void Pad(std::string& out, const std::string& text, size_t width) {
  out += text;
  out.append(width - text.size() + 2, ' ');
}

std::string Markers(const std::vector<Column>& columns, const std::vector<size_t>& indices) {
  std::string text;
  for (size_t index : indices) {
    if (!text.empty()) text += ' ';
    text += columns[index].marker;
  }
  return text;
}

}  // namespace

std::string CellText(const Cell& cell) {
  switch (cell.state) {
    case CellState::kChecksum:
      return cell.checksum;
    case CellState::kUnknownKind:
      return "unknown kind";
    case CellState::kFailed:
      return "failed";
    case CellState::kCutOff:
      return "cut off";
    case CellState::kNotRun:
      return "not run";
    case CellState::kNoReference:
      return "no reference";
  }
  return "";
}

std::string VerdictText(const std::vector<Column>& columns, const Row& row) {
  switch (row.verdict) {
    case Verdict::kAgree:
      return "agree";
    case Verdict::kAgreeWherePresent:
      return "agree where present";
    case Verdict::kDiffer: {
      size_t present = 0;
      for (const auto& group : row.groups) present += group.size();
      if (present == 2) return "DIFFER";
      std::string text = "DIFFER:";
      for (size_t g = 0; g < row.groups.size(); ++g) text += (g == 0 ? " " : " | ") + Markers(columns, row.groups[g]);
      return text;
    }
    case Verdict::kSingle: {
      for (const Column& column : columns)
        if (column.isReference && column.cells[row.kind].state == CellState::kNoReference) return "no reference";
      return "only " + Markers(columns, row.groups.front());
    }
    case Verdict::kNone:
      return "-";
  }
  return "";
}

std::string RenderReport(const std::vector<Column>& columns, const Comparison& comparison) {
  std::string out;
  for (const Column& column : columns) out += column.marker + " " + column.source + ": " + column.label + "\n";
  out += "\n";

  size_t kindWidth = 4;
  for (const Row& row : comparison.rows) kindWidth = std::max(kindWidth, KindName(row.kind).size());
  std::vector<size_t> widths;
  for (const Column& column : columns) {
    size_t width = column.marker.size();
    for (const Row& row : comparison.rows) width = std::max(width, CellText(column.cells[row.kind]).size());
    widths.push_back(width);
  }

  Pad(out, "kind", kindWidth);
  for (size_t c = 0; c < columns.size(); ++c) Pad(out, columns[c].marker, widths[c]);
  out += "verdict\n";
  for (const Row& row : comparison.rows) {
    Pad(out, std::string(KindName(row.kind)), kindWidth);
    for (size_t c = 0; c < columns.size(); ++c) Pad(out, CellText(columns[c].cells[row.kind]), widths[c]);
    out += VerdictText(columns, row) + "\n";
  }

  std::string notes;
  for (const Row& row : comparison.rows)
    for (const Column& column : columns) {
      const Cell& cell = column.cells[row.kind];
      if (cell.state == CellState::kFailed)
        notes += column.marker + " " + std::string(KindName(row.kind)) + " failed at line " +
                 std::to_string(cell.line) + ": " + cell.failure + "\n";
    }
  if (!notes.empty()) out += "\n" + notes;

  std::string differing;
  size_t differ = 0;
  size_t compared = 0;
  for (const Row& row : comparison.rows) {
    if (row.verdict == Verdict::kDiffer) {
      differing += (differ++ == 0 ? " " : ", ") + std::string(KindName(row.kind));
    }
    if (row.verdict == Verdict::kAgree || row.verdict == Verdict::kAgreeWherePresent || row.verdict == Verdict::kDiffer)
      ++compared;
  }
  out += "\n";
  if (differ > 0)
    out += std::to_string(differ) + " of " + std::to_string(compared) + " compared kinds " +
           (differ == 1 ? "differs:" : "differ:") + differing + "\n";
  else if (compared > 1)
    out += "All " + std::to_string(compared) + " compared kinds agree.\n";
  else if (compared == 1)
    out += "The one compared kind agrees.\n";
  else
    out += "No kind has a checksum in two columns: nothing was compared.\n";
  return out;
}

}  // namespace velmora::compare
