#include "locate/report_page.h"

#include <algorithm>

#include "walk/range_walk.h"
#include "locate/narrow_report.h"
#include "routes/route_registry.h"
#include "text/shown_text.h"
#include "text/words.h"

namespace velmora::locate {
namespace {

// The map is drawn in units of one cell and stretched to the page's width by
// the browser (preserveAspectRatio none, a fixed height per sign), so it fits
// any window. The cell borders keep one pixel at any stretch only because
// their stroke does not scale with the drawing.
constexpr int kRowHeight = 20;  // CSS pixels per sign
constexpr int kSignWidth = 24;  // CSS pixels of the "+" and "-" column
// A split (one way the files fall into groups) gets a column of the group
// table; past this many the table would not fit a printed page.
constexpr size_t kSplitColumns = 6;

// Text for the page: the files' names and header lines are outside text,
// shown escaped as on the terminal (a control byte is no character of an
// HTML page, and bytes that are not UTF-8 would be lost as U+FFFD), then
// HTML-escaped.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : ShownText(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Lines of the tool's own, each escaped, their line ends kept for a <pre>.
std::string EscapedLines(std::string_view text) {
  std::string out;
  const std::vector<std::string_view> lines = Split(text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) out += '\n';
    out += Escaped(lines[i]);
  }
  return out;
}

const KindDigests* KindIn(const FingerprintFile& file, TDeterministicCheckKind kind) {
  for (const KindDigests& k : file.kinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// The files that have the kind, grouped by their digest of slice `i`, groups
// in the order of their first file.
std::vector<std::vector<size_t>> Groups(const std::vector<const KindDigests*>& having, size_t i) {
  std::vector<std::vector<size_t>> groups;
  std::vector<size_t> firstOf;
  for (size_t f = 0; f < having.size(); ++f) {
    if (having[f] == nullptr) continue;
    size_t g = 0;
    while (g < groups.size() && having[firstOf[g]]->slices[i] != having[f]->slices[i]) ++g;
    if (g == groups.size()) {
      groups.emplace_back();
      firstOf.push_back(f);
    }
    groups[g].push_back(f);
  }
  return groups;
}

std::string GroupsText(const std::vector<std::vector<size_t>>& groups, const std::vector<std::string>& names) {
  std::string text;
  for (size_t g = 0; g < groups.size(); ++g) {
    text += g == 0 ? "" : " | ";
    for (size_t k = 0; k < groups[g].size(); ++k) text += (k == 0 ? "" : ", ") + names[groups[g][k]];
  }
  return text;
}

// One way the files split into groups, and the slices that split that way.
struct Split {
  std::vector<std::vector<size_t>> groups;
  size_t slices = 0;
  SliceName first{};
};

// Everything the page shows of one kind, walked once.
struct KindMap {
  std::vector<SliceName> slices;                          // walk order
  std::vector<std::vector<std::vector<size_t>>> groups;  // per slice
  std::vector<Split> splits;                              // most slices first
  size_t differing = 0;
  size_t firstDiffering = 0;  // index into slices, when differing != 0
};

KindMap MapOf(TDeterministicCheckKind kind, const std::vector<const KindDigests*>& having) {
  KindMap map;
  const CheckRange walked = WalkedRange(Range(kind));
  size_t i = 0;
  ForEachSlice(walked, [&](uint32_t e, uint32_t s) {
    const size_t at = i++;
    map.slices.push_back({kind, s, e});
    map.groups.push_back(Groups(having, at));
    const auto& groups = map.groups.back();
    if (groups.size() < 2) return;
    if (map.differing++ == 0) map.firstDiffering = at;
    auto split = std::find_if(map.splits.begin(), map.splits.end(), [&](const Split& x) { return x.groups == groups; });
    if (split == map.splits.end()) split = map.splits.insert(map.splits.end(), Split{groups, 0, map.slices.back()});
    ++split->slices;
  });
  // Stable: among splits of as many slices, the one met first in the walk.
  std::stable_sort(map.splits.begin(), map.splits.end(),
                   [](const Split& x, const Split& y) { return x.slices > y.slices; });
  return map;
}

// "2<sup>−96</sup>": the power of two of a normal single's exponent field.
std::string PowerText(uint32_t exponent) {
  const int power = static_cast<int>(exponent) - 127;
  return "2<sup>" + (power < 0 ? "&#8722;" + std::to_string(-power) : std::to_string(power)) + "</sup>";
}

// Labels at the ends and at 2^-96, 2^-64, ... 2^96, but for one too close to
// an end to be read beside it. Each stands at the middle of its column, as a
// share of the map's width, so it stays under its cell at any width.
std::string Axis(const CheckRange& walked) {
  const uint32_t columns = walked.LastExponent - walked.FirstExponent + 1;
  std::string html = "<div class=\"axis\">";
  for (uint32_t e = walked.FirstExponent; e <= walked.LastExponent; ++e) {
    const bool first = e == walked.FirstExponent;
    const bool last = e == walked.LastExponent;
    if (!first && !last && ((e + 1) % 32 != 0 || e - walked.FirstExponent < 12 || walked.LastExponent - e < 12))
      continue;
    const double share = (e - walked.FirstExponent + 0.5) * 100.0 / columns;
    std::string at = std::to_string(share);
    at.erase(at.find_last_not_of('0') + 1);
    if (at.back() == '.') at.pop_back();
    // The end labels hang inward, so that neither sticks out of the page.
    const char* anchor = first ? "start" : last ? "end" : "middle";
    html += "<span class=\"" + std::string(anchor) + "\" style=\"left:" + at + "%\" data-exponent=\"" +
            std::to_string(e) + "\">" + PowerText(e) + "</span>";
  }
  return html + "</div>\n";
}

std::string HeatMap(const CheckRange& walked, const KindMap& map, const std::vector<std::string>& names) {
  const uint32_t columns = walked.LastExponent - walked.FirstExponent + 1;
  const uint32_t rows = walked.LastSign + 1;
  std::string html = "<div class=\"map\">\n<div class=\"signs\"><span>+</span>";
  if (rows > 1) html += "<span>&#8722;</span>";
  html += "</div>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(columns) + " " +
          std::to_string(rows) + "\" preserveAspectRatio=\"none\" style=\"height:" +
          std::to_string(rows * kRowHeight) + "px\" role=\"img\">\n";
  for (size_t i = 0; i < map.slices.size(); ++i) {
    const SliceName& slice = map.slices[i];
    const auto& groups = map.groups[i];
    html += "<rect x=\"" + std::to_string(slice.exponent - walked.FirstExponent) + "\" y=\"" +
            std::to_string(slice.sign) + "\" width=\"1\" height=\"1\" fill=\"" + GroupColour(groups.size()) +
            "\"><title>" + Escaped(NameText(slice)) + ": exponent " + std::to_string(slice.exponent) + " (2^" +
            std::to_string(static_cast<int>(slice.exponent) - 127) + "), sign " + (slice.sign == 0 ? "+" : "-") +
            "; " +
            (groups.size() == 1 ? std::string("all agree")
                                : std::to_string(groups.size()) + " groups: " + Escaped(GroupsText(groups, names))) +
            "</title></rect>\n";
  }
  return html + "</svg>\n</div>\n" + Axis(walked);
}

// The route a file's profile takes for the kind, from the registry, with its
// instructions; the file's own word where the registry does not know it (a
// file of another build of the tool).
std::string RouteText(const FingerprintFile& file, const KindDigests& kind) {
  const Route* route = RouteFor(kind.kind, file.header.profile);
  if (route == nullptr || route->name != kind.route)
    return "<code>" + Escaped(kind.route) + "</code> (not this build's route for " +
           Escaped(ProfileName(file.header.profile)) + ")";
  std::string text = "<code>" + Escaped(route->name) + "</code> " + Escaped(route->instructions);
  if (!route->note.empty()) text += " <em>[" + Escaped(route->note) + "]</em>";
  return text;
}

size_t GroupOf(const std::vector<std::vector<size_t>>& groups, size_t file) {
  for (size_t g = 0; g < groups.size(); ++g)
    if (std::find(groups[g].begin(), groups[g].end(), file) != groups[g].end()) return g;
  return groups.size();
}

// Which file falls into which group, a column per split: what the hover
// text says cell by cell, in a form a printout keeps.
std::string GroupTable(const KindMap& map, const std::vector<const KindDigests*>& having,
                       const std::vector<FingerprintFile>& files, const std::vector<std::string>& names) {
  const size_t shown = std::min(map.splits.size(), kSplitColumns);
  std::string html = "<table class=\"groups\">\n<tr><th>file</th><th>profile</th><th>route</th>";
  for (size_t c = 0; c < shown; ++c) {
    const Split& split = map.splits[c];
    html += "<th>" + std::to_string(split.slices) + (split.slices == 1 ? " slice" : " slices") + ", first " +
            Escaped(NameText(split.first)) + "</th>";
  }
  html += "</tr>\n";
  for (size_t f = 0; f < files.size(); ++f) {
    if (having[f] == nullptr) continue;
    html += "<tr><td class=\"name\">" + Escaped(names[f]) + "</td><td class=\"nowrap\">" +
            Escaped(ProfileName(files[f].header.profile)) + "</td><td>" + RouteText(files[f], *having[f]) + "</td>";
    for (size_t c = 0; c < shown; ++c) {
      const size_t g = GroupOf(map.splits[c].groups, f) + 1;
      html += "<td class=\"g" + std::to_string(std::min<size_t>(g, 5)) + "\">group " + std::to_string(g) + "</td>";
    }
    html += "</tr>\n";
  }
  html += "</table>\n";
  if (shown < map.splits.size()) {
    size_t rest = 0;
    for (size_t c = shown; c < map.splits.size(); ++c) rest += map.splits[c].slices;
    html += "<p class=\"note\">and " + std::to_string(map.splits.size() - shown) + " other splits over " +
            std::to_string(rest) + " slices: the map's cells name their groups</p>\n";
  }
  return html;
}

// narrow's next commands for the kind's first differing slice, between the
// first files of that slice's first two groups.
std::string Next(const KindMap& map, const std::vector<FingerprintFile>& files, const std::vector<std::string>& names) {
  const auto& groups = map.groups[map.firstDiffering];
  const size_t a = groups[0][0];
  const size_t b = groups[1][0];
  const std::string first = NameText(map.slices[map.firstDiffering]);
  const std::string commands = NextCommands({files[a], names[a]}, {files[b], names[b]}, "fingerprint",
                                            first + " (the first that differs; any other alike)", first, first);
  return "<p class=\"note\">What to run next, as narrow prints it for a file of each of the slice's " +
         std::string(groups.size() > 2 ? "first two groups" : "two groups") + " (A: " + Escaped(names[a]) +
         ", B: " + Escaped(names[b]) + "):</p>\n<pre>" + EscapedLines(commands) + "</pre>\n";
}

// "route sse-sqrt", or "routes sse-sqrt in a.txt, b.txt; x87-sqrt in c.txt".
std::string RoutesWords(const std::vector<const KindDigests*>& having, const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::vector<std::string>>> routes;
  for (size_t f = 0; f < having.size(); ++f) {
    if (having[f] == nullptr) continue;
    auto it = std::find_if(routes.begin(), routes.end(), [&](const auto& r) { return r.first == having[f]->route; });
    if (it == routes.end()) it = routes.insert(routes.end(), {having[f]->route, {}});
    it->second.push_back(names[f]);
  }
  if (routes.size() == 1) return "route " + routes.front().first;
  std::string text = "routes ";
  for (size_t r = 0; r < routes.size(); ++r) {
    text += (r == 0 ? "" : "; ") + routes[r].first + " in ";
    for (size_t k = 0; k < routes[r].second.size(); ++k) text += (k == 0 ? "" : ", ") + routes[r].second[k];
  }
  return text;
}

std::string Legend() {
  std::string html = "<div class=\"legend\">";
  const char* labels[] = {"all agree", "2 groups", "3 groups", "4 groups", "5 or more groups"};
  for (size_t g = 1; g <= 5; ++g)
    html += "<span><svg width=\"14\" height=\"14\"><rect width=\"14\" height=\"14\" fill=\"" +
            std::string(GroupColour(g)) + "\"/></svg> " + labels[g - 1] + "</span>";
  return html + "</div>\n";
}

std::string Machines(const std::vector<FingerprintFile>& files, const std::vector<std::string>& names) {
  std::string html =
      "<table class=\"machines\">\n<tr><th>file</th><th>profile</th><th>processor</th><th>os</th><th>date</th>"
      "<th>build</th><th>command</th></tr>\n";
  for (size_t f = 0; f < files.size(); ++f) {
    const FingerprintHeader& h = files[f].header;
    html += "<tr><td class=\"name\">" + Escaped(names[f]) + "</td><td class=\"nowrap\">" + Escaped(ProfileName(h.profile)) + "</td><td>" +
            Escaped(h.processor) + "</td><td>" + Escaped(h.os) + "</td><td>" + Escaped(h.date) + "</td><td>" +
            Escaped(h.build) + "</td><td><code>" + Escaped(h.command) + "</code></td></tr>\n";
  }
  return html + "</table>\n";
}

// Every block may break anywhere (a path, a command of one long word): the
// page must fit an 800-pixel window and a printed page, not grow a scroll bar.
const std::string kStyle =
    "body{font-family:sans-serif;margin:16px;color:#222;background:#fff}"
    "h1{font-size:20px}h2{font-size:16px;margin:22px 0 6px}"
    "p.quiet{color:#888;margin:2px 0;font-size:13px}p.note{font-size:13px;margin:8px 0 2px}"
    "table{border-collapse:collapse;font-size:12px;margin-top:8px}"
    "td,th{border:1px solid #ccc;padding:3px 6px;text-align:left;vertical-align:top;overflow-wrap:anywhere;"
    "min-width:4.5em}td.name{min-width:9em}"
    "td.nowrap{white-space:nowrap}"
    "td.g1,td.g2,td.g3,td.g4,td.g5{color:#fff;white-space:nowrap;-webkit-print-color-adjust:exact;"
    "print-color-adjust:exact}"
    "td.g1{background:#3f6fbf}td.g2{background:#9a4fc0}td.g3{background:#11908f}td.g4{background:#8a6420}"
    "td.g5{background:#555}"
    "pre{font-size:12px;background:#f4f4f4;padding:6px;margin:2px 0 14px;white-space:pre-wrap;overflow-wrap:anywhere}"
    ".legend span{margin-right:14px;font-size:13px}.legend svg{vertical-align:middle}"
    ".map{display:flex;-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    ".map svg{flex:1 1 0;min-width:0;display:block}"
    ".map rect{stroke:#fff;stroke-width:1px;vector-effect:non-scaling-stroke;shape-rendering:crispEdges}"
    ".signs{flex:none;width:" + std::to_string(kSignWidth) + "px}"
    ".signs span{display:block;height:" + std::to_string(kRowHeight) + "px;line-height:" +
    std::to_string(kRowHeight) + "px;text-align:right;padding-right:6px;box-sizing:border-box;font-size:13px}"
    ".axis{position:relative;height:18px;margin-left:" + std::to_string(kSignWidth) + "px;font-size:11px;color:#444}"
    ".axis span{position:absolute;top:2px;white-space:nowrap}"
    ".axis span.middle{transform:translateX(-50%)}.axis span.end{transform:translateX(-100%)}"
    ".axis span.start{transform:translateX(-3px)}";

}  // namespace

const char* GroupColour(size_t groups) {
  switch (groups) {
    case 0:
    case 1: return "#9ccf8a";  // green: all agree
    case 2: return "#f5a623";
    case 3: return "#e8591a";
    case 4: return "#c4161c";
    default: return "#6e0a1e";
  }
}

std::string ReportPage(const std::vector<FingerprintFile>& files, const std::vector<std::string>& names) {
  for (size_t f = 0; f < files.size(); ++f)
    if (files[f].level != FingerprintLevel::kSlices)
      throw RefusedFile(names[f] + ":" + std::to_string(files[f].levelLine) +
                        ": not a fingerprint of slices; report takes the files of velmora-locate fingerprint");
  std::vector<TDeterministicCheckKind> kinds;
  for (const FingerprintFile& file : files)
    for (const KindDigests& k : file.kinds)
      if (std::find(kinds.begin(), kinds.end(), k.kind) == kinds.end()) kinds.push_back(k.kind);

  std::string differ;
  std::string quiet;
  size_t kindsDiffering = 0;
  size_t kindsCompared = 0;
  for (TDeterministicCheckKind kind : kinds) {
    std::vector<const KindDigests*> having;
    std::vector<std::string> in;
    for (size_t f = 0; f < files.size(); ++f) {
      having.push_back(KindIn(files[f], kind));
      if (having.back() != nullptr) in.push_back(names[f]);
    }
    const std::string name(KindName(kind));
    if (in.size() < 2) {
      quiet += "<p class=\"quiet\">" + Escaped(name) + ": only in " + Escaped(in.front()) +
               ", not compared (no other file has it)</p>\n";
      continue;
    }
    ++kindsCompared;
    const std::string of = in.size() == files.size()
                               ? ""
                               : " (in " + std::to_string(in.size()) + " of " + std::to_string(files.size()) + " files)";
    const KindMap map = MapOf(kind, having);
    const size_t total = map.slices.size();
    if (map.differing == 0) {
      quiet += "<p class=\"quiet\">" + Escaped(name) + ": all " + std::to_string(total) + " slices agree" + of + ", " +
               Escaped(RoutesWords(having, names)) + "</p>\n";
      continue;
    }
    ++kindsDiffering;
    const CheckRange walked = WalkedRange(Range(kind));
    differ += "<h2>" + Escaped(name) + ": " + std::to_string(map.differing) + " of " + std::to_string(total) +
              " slices differ" + of + "</h2>\n" + HeatMap(walked, map, names) + GroupTable(map, having, files, names) +
              Next(map, files, names);
  }

  // A page on which nothing was compared would say so only in its quiet
  // lines, and be written as if it were a report.
  if (kindsCompared == 0)
    throw RefusedFile("no kind in common: no kind is in two of the " + std::to_string(files.size()) +
                      " files, so nothing is compared");

  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"viewport\" content=\"width=device-width\">\n"
                     "<title>velmora-locate report</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  html += "<h1>Where " + std::to_string(files.size()) + " fingerprints differ: " + std::to_string(kindsDiffering) +
          " of " + std::to_string(kindsCompared) + " kinds compared</h1>\n";
  html += "<p>A cell per slice of the walk (across: the exponent, as the power of two it stands for; down: the sign), "
          "coloured by how many different results the files have in it. Under each map, the ways the files split "
          "into groups, which file falls into which, each file's route, and what to run next; hover a cell for its "
          "slice and groups.</p>\n";
  html += Legend() + differ + quiet + "<h2>Machines</h2>\n" + Machines(files, names) + "</body>\n</html>\n";
  return html;
}

}  // namespace velmora::locate
