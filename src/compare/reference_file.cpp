#include "compare/reference_file.h"

#include <cctype>

#include "compare/input_error.h"
#include "compare/kind_lookup.h"
#include "compare/text_lines.h"

namespace velmora::compare {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(Trim(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

void ParseSelector(std::string_view selector, ReferenceLine& entry) {
  if (selector == "all") return;
  // A whole profile in any spelling the tools take ("2.6.4-i386", "i386-264").
  if (const auto profile = ParseProfileText(selector)) {
    entry.release = ReleaseName(*profile);
    entry.target = TargetName(*profile);
    return;
  }
  const size_t blank = selector.find(' ');
  const std::string_view release = selector.substr(0, blank);
  const std::string_view target = blank == std::string_view::npos ? "" : Trim(selector.substr(blank + 1));
  if (!IsKnownRelease(release) || (blank != std::string_view::npos && !IsKnownTarget(target)))
    throw InputError(entry.line, "profiles must be \"all\", a release (2.6.4, 3.2.2) or a release and a target "
                                 "(x86-64, i386), not \"" + std::string(selector) + "\"");
  entry.release = release;
  entry.target = target;
}

}  // namespace

ReferenceTable ParseReferenceFile(std::string_view text) {
  const TextLines lines = SplitLines(text, "a reference checksums file");
  ReferenceTable table;
  for (size_t i = 0; i < lines.lines.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    const std::string_view line = Trim(lines.lines[i]);
    if (line.empty() || line.front() == '#') continue;
    const auto fields = Fields(line);
    if (fields.size() != 3)
      throw InputError(number, "expected three tab-separated fields: kind, profiles, checksum");
    const auto kind = KindOfName(fields[0]);
    if (!kind) throw InputError(number, "no check kind is named \"" + std::string(fields[0]) + "\"");
    ReferenceLine entry{*kind, "", "", "", number};
    ParseSelector(fields[1], entry);
    const std::string_view checksum = fields[2];
    bool hex = checksum.size() == 32;
    for (char c : checksum) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    if (!hex) throw InputError(number, "the checksum is not 32 hexadecimal digits: \"" + std::string(checksum) + "\"");
    for (char c : checksum) entry.checksum += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const ReferenceLine& other : table.lines)
      if (other.kind == entry.kind && other.release == entry.release && other.target == entry.target)
        throw InputError(number, "a second line for " + std::string(fields[0]) + " and \"" + std::string(fields[1]) +
                                     "\" (the first is line " + std::to_string(other.line) + ")");
    table.lines.push_back(std::move(entry));
  }
  return table;
}

bool ReferenceTable::Covers(const Profile& profile) const {
  for (int ordinal = 0; ordinal < kKindCount; ++ordinal)
    if (Find(static_cast<TDeterministicCheckKind>(ordinal), profile) != nullptr) return true;
  return false;
}

const ReferenceLine* ReferenceTable::Find(TDeterministicCheckKind kind, const Profile& profile) const {
  const ReferenceLine* best = nullptr;
  int bestRank = -1;
  for (const ReferenceLine& entry : lines) {
    if (entry.kind != kind) continue;
    if (!entry.release.empty() && entry.release != profile.release) continue;
    if (!entry.target.empty() && entry.target != profile.target) continue;
    const int rank = entry.release.empty() ? 0 : entry.target.empty() ? 1 : 2;
    if (rank > bestRank) {
      best = &entry;
      bestRank = rank;
    }
  }
  return best;
}

}  // namespace velmora::compare
