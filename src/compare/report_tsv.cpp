#include "compare/report_tsv.h"

#include "compare/report_text.h"
#include "text/shown_text.h"

namespace velmora::compare {

std::string RenderTsv(const std::vector<Column>& columns, const Comparison& comparison) {
  // Markers, checksums, the cells' and the verdicts' words hold no tab or
  // line end. The header names each column's file after its marker, so a
  // table saved alone still says what it compared; a file name may hold a
  // tab or a line end (or any byte a terminal obeys), which ShownText writes
  // as \xHH. The outputs' own lines are in the JSON document only.
  std::string out = "kind";
  for (const Column& column : columns) {
    out += '\t';
    out += column.marker;
    out += ' ';
    out += ShownText(column.source);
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
