#include "compare/report_tsv.h"

#include "compare/report_text.h"

namespace velmora::compare {

std::string RenderTsv(const std::vector<Column>& columns, const Comparison& comparison) {
  // Markers, checksums, the cells' and the verdicts' words hold no tab or
  // line end; file names and the outputs' lines, which could (and any other
  // byte a terminal obeys), are in the JSON document only.
  std::string out = "kind";
  for (const Column& column : columns) {
    out += '\t';
    out += column.marker;
  }
  out += "\tverdict\n";
  for (const Row& row : comparison.rows) {
    out += KindName(row.kind);
    for (const Column& column : columns) {
      out += '\t';
      out += CellText(column.cells[row.kind]);
    }
    out += '\t';
    out += VerdictText(columns, row);
    out += '\n';
  }
  return out;
}

}  // namespace velmora::compare
