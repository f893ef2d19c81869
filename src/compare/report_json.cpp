#include "compare/report_json.h"

#include "compare/report_text.h"
#include "compare/verdict.h"
#include "output/json_text.h"

namespace velmora::compare {
namespace {

std::string ProfileValue(const Column& column) {
  return column.profile ? JsonString(ProfileName(*column.profile)) : "null";
}

std::string ColumnObject(const Column& column) {
  std::string text = "{\"marker\": " + JsonString(column.marker) + ", \"source\": " + JsonString(column.source) +
                     ", \"reference\": " + (column.isReference ? "true" : "false") +
                     ", \"profile\": " + ProfileValue(column);
  if (!column.isReference)
    text += ", \"build_line\": " + JsonString(column.buildLine) + ", \"notice_line\": " + JsonString(column.noticeLine);
  return text + "}";
}

std::string CellObject(const Column& column, TDeterministicCheckKind kind) {
  const Cell& cell = column.cells[kind];
  std::string text = "{\"state\": " + JsonString(CellStateName(cell.state));
  text += ", \"checksum\": " + (cell.state == CellState::kChecksum ? JsonString(cell.checksum) : "null");
  const Route* route = RouteOfColumn(column, kind);
  text += ", \"route\": " + (route ? JsonString(route->name) : "null");
  if (cell.state == CellState::kFailed) text += ", \"failure\": " + JsonString(cell.failure);
  text += ", \"line\": " + (cell.line > 0 ? std::to_string(cell.line) : "null");
  return text + "}";
}

}  // namespace

std::string RenderJson(const std::vector<Column>& columns, const Comparison& comparison, const CompareOptions& options,
                       int exitStatus) {
  std::string out = "{\n  \"verdict\": " + JsonString(OverallText(comparison.overall)) +
                    ",\n  \"status\": " + std::to_string(exitStatus) +
                    ",\n  \"summary\": " + JsonString(SummaryLine(comparison)) +
                    ",\n  \"same_processor\": " + (options.sameProcessor ? "true" : "false") + ",\n  \"columns\": [";
  for (size_t c = 0; c < columns.size(); ++c) out += (c == 0 ? "\n    " : ",\n    ") + ColumnObject(columns[c]);
  out += "\n  ],\n  \"kinds\": [";
  for (size_t r = 0; r < comparison.rows.size(); ++r) {
    const Row& row = comparison.rows[r];
    out += (r == 0 ? "\n    " : ",\n    ");
    out += "{\"kind\": " + JsonString(KindName(row.kind)) + ", \"verdict\": " + JsonString(VerdictText(columns, row)) +
           ", \"cells\": [";
    for (size_t c = 0; c < columns.size(); ++c) out += (c == 0 ? "" : ", ") + CellObject(columns[c], row.kind);
    out += "]}";
  }
  return out + "\n  ]\n}\n";
}

}  // namespace velmora::compare
