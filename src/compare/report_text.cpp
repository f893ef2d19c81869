#include "compare/report_text.h"

#include <algorithm>
#include <utility>

#include "compare/verdict.h"
#include "text/shown_text.h"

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

std::string RouteName(const Column& column, TDeterministicCheckKind kind) {
  if (!column.profile) return "route not known";
  const Route* route = RouteOfColumn(column, kind);
  return route ? std::string(route->name) : "no formula";
}

// The columns that have a say in the kind's verdict, by route: "[1] [3]
// sse-sqrt, [2] sse2-sqrt-double".
std::string RoutesOf(const std::vector<Column>& columns, TDeterministicCheckKind kind) {
  std::vector<std::pair<std::string, std::vector<size_t>>> byRoute;
  for (size_t c = 0; c < columns.size(); ++c) {
    const CellState state = columns[c].cells[kind].state;
    if (state == CellState::kNoReference || (state == CellState::kNotRun && columns[c].isReference)) continue;
    const std::string name = RouteName(columns[c], kind);
    auto same = std::find_if(byRoute.begin(), byRoute.end(), [&](const auto& entry) { return entry.first == name; });
    if (same == byRoute.end()) byRoute.push_back({name, {c}});
    else same->second.push_back(c);
  }
  std::string text;
  for (const auto& [name, indices] : byRoute) text += (text.empty() ? "" : ", ") + Markers(columns, indices) + " " + name;
  return text;
}

// Why a kind differs, for the notes under the table: the routes behind an
// expected difference, and the route that should have given one checksum.
std::string RouteNote(const std::vector<Column>& columns, const Row& row, const CompareOptions& options) {
  const std::string name(KindName(row.kind));
  if (row.verdict == Verdict::kDiffer)
    return name + " differs where it must agree: " + RoutesOf(columns, row.kind) + "\n";
  if (row.verdict != Verdict::kDifferExpected) return "";
  std::string note = name + " differs as expected: " + RoutesOf(columns, row.kind);
  bool processor = false;
  for (size_t g = 0; g < row.groups.size(); ++g)
    for (size_t h = g + 1; h < row.groups.size(); ++h)
      for (size_t a : row.groups[g])
        for (size_t b : row.groups[h])
          processor |= WhyTheyMayDiffer(columns[a], columns[b], row.kind, options) == DifferenceCause::kProcessor;
  if (processor)
    note += "; that route's bits depend on the processor model, and the outputs do not say which processor ran "
            "them (--same-processor if one did)";
  return note + "\n";
}

}  // namespace

std::string_view CellStateName(CellState state) {
  switch (state) {
    case CellState::kChecksum:
      return "checksum";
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

std::string CellText(const Cell& cell) {
  return cell.state == CellState::kChecksum ? cell.checksum : std::string(CellStateName(cell.state));
}

std::string VerdictText(const std::vector<Column>& columns, const Row& row) {
  switch (row.verdict) {
    case Verdict::kAgree:
      return "agree";
    case Verdict::kDifferExpected:
      return "differ, expected";
    case Verdict::kDiffer: {
      size_t present = 0;
      for (const auto& group : row.groups) present += group.size();
      if (present == 2) return "DIFFER";
      std::string text = "DIFFER:";
      for (size_t g = 0; g < row.groups.size(); ++g) text += (g == 0 ? " " : " | ") + Markers(columns, row.groups[g]);
      return text;
    }
    case Verdict::kIncomplete:
      return "incomplete";
    case Verdict::kNoReference:
      return "no reference";
    case Verdict::kSingle:
      return "only " + Markers(columns, row.groups.front());
    case Verdict::kNone:
      return "-";
  }
  return "";
}

std::string_view OverallText(Verdict overall) {
  switch (overall) {
    case Verdict::kDiffer:
      return "DIFFER";
    case Verdict::kIncomplete:
      return "incomplete";
    case Verdict::kDifferExpected:
      return "differ, expected";
    default:
      return "agree";
  }
}

std::string SummaryLine(const Comparison& comparison) {
  std::string differ, incomplete, expected;
  size_t differs = 0, incompletes = 0, expecteds = 0, agrees = 0;
  const auto add = [](std::string& names, size_t& count, TDeterministicCheckKind kind) {
    names += (count++ == 0 ? "" : ", ") + std::string(KindName(kind));
  };
  for (const Row& row : comparison.rows) {
    if (row.verdict == Verdict::kDiffer) add(differ, differs, row.kind);
    if (row.verdict == Verdict::kIncomplete) add(incomplete, incompletes, row.kind);
    if (row.verdict == Verdict::kDifferExpected) add(expected, expecteds, row.kind);
    if (row.verdict == Verdict::kAgree) ++agrees;
  }
  std::string text = "Verdict: " + std::string(OverallText(comparison.overall)) + ". ";
  if (differs + incompletes + expecteds == 0) {
    if (agrees > 1) return text + "All " + std::to_string(agrees) + " compared kinds agree.";
    if (agrees == 1) return text + "The one compared kind agrees.";
    return text + "No kind has a checksum in two columns: nothing was compared.";
  }
  std::vector<std::string> parts;
  // Only the first part names the noun: "1 kind differs ...; 11 agree".
  const auto count = [&](size_t n, const char* one, const char* many) {
    std::string part = std::to_string(n) + (parts.empty() ? (n == 1 ? " kind " : " kinds ") : " ");
    return part + (n == 1 ? one : many);
  };
  if (differs > 0) parts.push_back(count(differs, "differs unexpectedly: ", "differ unexpectedly: ") + differ);
  if (incompletes > 0)
    parts.push_back(count(incompletes, "lacks a checksum in an output: ", "lack a checksum in an output: ") + incomplete);
  if (expecteds > 0) parts.push_back(count(expecteds, "differs as expected: ", "differ as expected: ") + expected);
  if (agrees > 0) parts.push_back(count(agrees, "agrees", "agree"));
  for (size_t p = 0; p < parts.size(); ++p) text += (p == 0 ? "" : "; ") + parts[p];
  return text + ".";
}

std::string RenderReport(const std::vector<Column>& columns, const Comparison& comparison, const CompareOptions& options) {
  std::string out;
  // The file names and the outputs' own lines are text from outside.
  for (const Column& column : columns)
    out += column.marker + " " + ShownText(column.source) + (column.crlfLineEnds ? " (CR LF line ends)" : "") + ": " +
           ShownText(column.label) + "\n";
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
                 std::to_string(cell.line) + ": " + ShownText(cell.failure) + "\n";
    }
  for (const Row& row : comparison.rows) notes += RouteNote(columns, row, options);
  if (!notes.empty()) {
    out += '\n';
    out += notes;
  }
  out += '\n';
  out += SummaryLine(comparison);
  out += '\n';
  return out;
}

}  // namespace velmora::compare
