#include "locate/report_page.h"

#include <algorithm>

#include "checks/range_walk.h"

namespace velmora::locate {
namespace {

constexpr int kCellWidth = 5;
constexpr int kCellHeight = 22;
constexpr int kLeft = 28;  // room for the sign labels
constexpr int kTop = 4;
constexpr int kAxis = 18;  // the exponent labels below

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

const KindDigests* KindIn(const PrintFile& file, TDeterministicCheckKind kind) {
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

std::string HeatMap(TDeterministicCheckKind kind, const std::vector<const KindDigests*>& having,
                    const std::vector<std::string>& names, size_t& differing) {
  const CheckRange walked = WalkedRange(Range(kind));
  const int columns = static_cast<int>(walked.LastExponent - walked.FirstExponent + 1);
  const int rows = static_cast<int>(walked.LastSign + 1);
  const int width = kLeft + columns * kCellWidth + 8;
  const int height = kTop + rows * kCellHeight + kAxis;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\" role=\"img\">\n";
  for (int s = 0; s < rows; ++s)
    svg += "<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + std::to_string(kTop + s * kCellHeight + 15) +
           "\" text-anchor=\"end\">" + (s == 0 ? "+" : "&#8722;") + "</text>\n";
  size_t i = 0;
  differing = 0;
  for (uint32_t e = walked.FirstExponent; e <= walked.LastExponent; ++e)
    for (uint32_t s = 0; s <= walked.LastSign; ++s, ++i) {
      const auto groups = Groups(having, i);
      if (groups.size() > 1) ++differing;
      const int x = kLeft + static_cast<int>(e - walked.FirstExponent) * kCellWidth;
      const int y = kTop + static_cast<int>(s) * kCellHeight;
      const std::string slice = NameText(SliceName{kind, s, e});
      svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
             std::to_string(kCellWidth) + "\" height=\"" + std::to_string(kCellHeight) + "\" fill=\"" +
             GroupColour(groups.size()) + "\"><title>" + Escaped(slice) + ": exponent " + std::to_string(e) + " (2^" +
             std::to_string(static_cast<int>(e) - 127) + "), sign " + (s == 0 ? "+" : "-") + "; " +
             (groups.size() == 1 ? std::string("all agree") : std::to_string(groups.size()) + " groups: ") +
             (groups.size() == 1 ? std::string() : Escaped(GroupsText(groups, names))) + "</title></rect>\n";
    }
  // Exponent labels at the powers 2^-96, 2^-64, ... and the ends.
  const int labelY = kTop + rows * kCellHeight + 14;
  for (uint32_t e = walked.FirstExponent; e <= walked.LastExponent; ++e) {
    if (e != walked.FirstExponent && e != walked.LastExponent && e % 32 != 31) continue;
    if (e != walked.LastExponent && walked.LastExponent - e < 12 && e != walked.FirstExponent) continue;
    const int x = kLeft + static_cast<int>(e - walked.FirstExponent) * kCellWidth + kCellWidth / 2;
    svg += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(labelY) + "\" text-anchor=\"middle\">" +
           std::to_string(e) + "</text>\n";
  }
  return svg + "</svg>\n";
}

std::string Legend() {
  std::string html = "<div class=\"legend\">";
  const char* labels[] = {"all agree", "2 groups", "3 groups", "4 groups", "5 or more groups"};
  for (size_t g = 1; g <= 5; ++g)
    html += "<span><svg width=\"14\" height=\"14\"><rect width=\"14\" height=\"14\" fill=\"" +
            std::string(GroupColour(g)) + "\"/></svg> " + labels[g - 1] + "</span>";
  return html + "</div>\n";
}

std::string Machines(const std::vector<PrintFile>& files, const std::vector<std::string>& names) {
  std::string html =
      "<table class=\"machines\">\n<tr><th>file</th><th>profile</th><th>processor</th><th>os</th><th>date</th>"
      "<th>build</th><th>command</th></tr>\n";
  for (size_t f = 0; f < files.size(); ++f) {
    const PrintHeader& h = files[f].header;
    html += "<tr><td>" + Escaped(names[f]) + "</td><td class=\"nowrap\">" + Escaped(ProfileName(h.profile)) + "</td><td>" +
            Escaped(h.processor) + "</td><td>" + Escaped(h.os) + "</td><td>" + Escaped(h.date) + "</td><td>" +
            Escaped(h.build) + "</td><td><code>" + Escaped(h.command) + "</code></td></tr>\n";
  }
  return html + "</table>\n";
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:16px;color:#222;background:#fff}"
    "h1{font-size:20px}h2{font-size:16px;margin:18px 0 4px}"
    "p.quiet{color:#888;margin:2px 0;font-size:13px}"
    "table.machines{border-collapse:collapse;font-size:12px}"
    "table.machines td,table.machines th{border:1px solid #ccc;padding:2px 6px;text-align:left}"
    "td.nowrap{white-space:nowrap}"
    ".legend span{margin-right:14px;font-size:13px}.legend svg{vertical-align:middle}"
    "svg text{font-size:11px;fill:#444}";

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

std::string ReportPage(const std::vector<PrintFile>& files, const std::vector<std::string>& names) {
  for (size_t f = 0; f < files.size(); ++f)
    if (files[f].level != PrintLevel::kSlices)
      throw RefusedFile(names[f] + ":" + std::to_string(files[f].levelLine) +
                        ": not a fingerprint of slices; report takes the files of velmora-locate fingerprint");
  std::vector<TDeterministicCheckKind> kinds;
  for (const PrintFile& file : files)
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
    size_t differing = 0;
    const std::string map = HeatMap(kind, having, names, differing);
    const CheckRange walked = WalkedRange(Range(kind));
    const size_t total = (walked.LastExponent - walked.FirstExponent + 1) * (walked.LastSign + 1);
    if (differing == 0) {
      quiet += "<p class=\"quiet\">" + Escaped(name) + ": all " + std::to_string(total) + " slices agree" + of + "</p>\n";
      continue;
    }
    ++kindsDiffering;
    differ += "<h2>" + Escaped(name) + ": " + std::to_string(differing) + " of " + std::to_string(total) +
              " slices differ" + of + "</h2>\n" + map;
  }

  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<title>velmora-locate report</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  html += "<h1>Where " + std::to_string(files.size()) + " fingerprints differ: " + std::to_string(kindsDiffering) +
          " of " + std::to_string(kindsCompared) + " kinds compared</h1>\n";
  html += "<p>A cell per slice of the walk (across: the exponent field; down: the sign), coloured by how many "
          "different results the files have in it. Hover a cell for the slice and its groups.</p>\n";
  html += Legend() + differ + quiet + "<h2>Machines</h2>\n" + Machines(files, names) + "</body>\n</html>\n";
  return html;
}

}  // namespace velmora::locate
