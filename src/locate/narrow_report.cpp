#include "locate/narrow_report.h"

#include "catalogue/catalogue.h"
#include "checks/range_walk.h"
#include "locate/command_line.h"
#include "locate/diff_engine.h"
#include "locate/diff_report.h"
#include "locate/kind_results.h"
#include "locate/number_text.h"
#include "locate/slice_walk.h"

namespace velmora::locate {
namespace {

std::string LevelWords(const PrintFile& file) {
  switch (file.level) {
    case PrintLevel::kSlices: return "a fingerprint (level slices)";
    case PrintLevel::kBatches: return "a slice fingerprint (level batches of " + NameText(file.slice) + ")";
    case PrintLevel::kInputs:
      return "a dump (level inputs of " + NameText(BatchName{file.slice, file.batch}) + ")";
  }
  return {};
}

std::string SideLine(char label, const NarrowSide& side) {
  const PrintHeader& h = side.file.header;
  std::string line;
  line += label;
  line += ": " + side.name + ": profile " + std::string(ProfileName(h.profile)) + ", " + h.processor + ", " + h.os +
          ", " + h.date + "\n";
  return line;
}

std::string Head(const NarrowSide& a, const NarrowSide& b) {
  std::string text = SideLine('A', a) + SideLine('B', b);
  const Profile pa = a.file.header.profile;
  const Profile pb = b.file.header.profile;
  if (pa != pb)
    text += "the files are of two profiles, " + std::string(ProfileName(pa)) + " and " + std::string(ProfileName(pb)) +
            ": where they differ, the routes may be the cause as much as the machines\n";
  return text;
}

// A file name for what a side runs next: "A-dck_sqrt-0-5.txt".
std::string NextFile(char label, std::string name) {
  for (char& c : name)
    if (c == ':') c = '-';
  std::string file;
  file += label;
  file += "-" + name + ".txt";
  return file;
}

}  // namespace

std::string NextCommands(const NarrowSide& a, const NarrowSide& b, const std::string& what, const std::string& target,
                         const std::string& aTarget, const std::string& bTarget) {
  const std::string fileA = NextFile('A', aTarget);
  const std::string fileB = NextFile('B', bTarget);
  return "next, for " + target + ":\n  A runs: velmora-locate " + what + " " +
         std::string(ProfileName(a.file.header.profile)) + " " + (what == "dump" ? "--batch " : "--slice ") + aTarget +
         " -o " + fileA + "\n  B runs: velmora-locate " + what + " " + std::string(ProfileName(b.file.header.profile)) +
         " " + (what == "dump" ? "--batch " : "--slice ") + bTarget + " -o " + fileB +
         "\n  then, with both files: velmora-locate narrow " + fileA + " " + fileB + "\n";
}

namespace {

NarrowOutcome NarrowSlices(const NarrowSide& a, const NarrowSide& b) {
  NarrowOutcome outcome;
  std::string text = Head(a, b);
  std::string next;
  size_t compared = 0;
  size_t differing = 0;
  for (const KindDigests& ka : a.file.kinds) {
    const KindDigests* kb = nullptr;
    for (const KindDigests& k : b.file.kinds)
      if (k.kind == ka.kind) kb = &k;
    const std::string kind(KindName(ka.kind));
    if (kb == nullptr) {
      text += kind + ": only in A\n";
      continue;
    }
    ++compared;
    if (ka.root == kb->root) {
      text += kind + ": all " + std::to_string(ka.slices.size()) + " slices agree\n";
      continue;
    }
    ++differing;
    const CheckRange walked = WalkedRange(Range(ka.kind));
    std::vector<SliceName> names;
    size_t i = 0;
    for (uint32_t e = walked.FirstExponent; e <= walked.LastExponent; ++e)
      for (uint32_t s = 0; s <= walked.LastSign; ++s, ++i)
        if (ka.slices[i] != kb->slices[i]) names.push_back({ka.kind, s, e});
    text += kind + ": " + std::to_string(names.size()) + " of " + std::to_string(ka.slices.size()) +
            " slices differ (route " + ka.route + " in A, " + kb->route + " in B)\n";
    for (const SliceName& name : names) text += "slice " + NameText(name) + " differs\n";
    const std::string first = NameText(names.front());
    next += NextCommands(a, b, "fingerprint", first + " (any other slice above alike)", first, first);
  }
  for (const KindDigests& kb : b.file.kinds) {
    bool inA = false;
    for (const KindDigests& k : a.file.kinds) inA = inA || k.kind == kb.kind;
    if (!inA) text += std::string(KindName(kb.kind)) + ": only in B\n";
  }
  if (compared == 0) throw RefusedFile(b.name + ":" + std::to_string(b.file.levelLine) + ": no kind in common with " + a.name);
  outcome.text = text + next + std::to_string(differing) + " of " + std::to_string(compared) + " kinds differ\n";
  outcome.differ = differing != 0;
  return outcome;
}

// Two slices (two batches) of the same walk: the same exponent and sign of
// kinds that walk the same range. Two kinds of one walk are a legitimate
// comparison (two formulas), and the output says so.
void SameWalkOrRefuse(const NarrowSide& a, const NarrowSide& b) {
  const SliceName& x = a.file.slice;
  const SliceName& y = b.file.slice;
  const bool batchesMatch = a.file.level != PrintLevel::kInputs || a.file.batch == b.file.batch;
  if (SameWalk(x.kind, y.kind) && x.sign == y.sign && x.exponent == y.exponent && batchesMatch) return;
  throw RefusedFile(b.name + ":" + std::to_string(b.file.levelLine) + ": " + LevelWords(b.file) + ", but " + a.name +
                    " is " + LevelWords(a.file) + ": not the same walk");
}

std::string KindsNote(const NarrowSide& a, const NarrowSide& b) {
  if (a.file.slice.kind == b.file.slice.kind) return {};
  return "A is of " + std::string(KindName(a.file.slice.kind)) + ", B of " + std::string(KindName(b.file.slice.kind)) +
         ": two kinds over the same walk\n";
}

NarrowOutcome NarrowBatches(const NarrowSide& a, const NarrowSide& b) {
  SameWalkOrRefuse(a, b);
  NarrowOutcome outcome;
  std::string text = Head(a, b) + KindsNote(a, b);
  const std::string slice = NameText(a.file.slice);
  std::vector<uint32_t> differing;
  for (uint32_t i = 0; i < a.file.batches.size(); ++i)
    if (a.file.batches[i] != b.file.batches[i]) differing.push_back(i);
  const std::string count = std::to_string(a.file.batches.size());
  if (differing.empty()) {
    outcome.text = text + slice + ": all " + count + " batches agree\n";
    return outcome;
  }
  text += slice + ": " + std::to_string(differing.size()) + " of " + count + " batches differ (route " + a.file.route +
          " in A, " + b.file.route + " in B)\n";
  for (uint32_t batch : differing) text += "batch " + NameText(BatchName{a.file.slice, batch}) + " differs\n";
  const std::string aTarget = NameText(BatchName{a.file.slice, differing.front()});
  const std::string bTarget = NameText(BatchName{b.file.slice, differing.front()});
  text += NextCommands(a, b, "dump", aTarget + " (any other batch above alike)", aTarget, bTarget);
  outcome.text = text + std::to_string(differing.size()) + " of " + count + " batches differ\n";
  outcome.differ = true;
  return outcome;
}

NarrowOutcome NarrowInputs(const NarrowSide& a, const NarrowSide& b) {
  SameWalkOrRefuse(a, b);
  const TDeterministicCheckKind ka = a.file.slice.kind;
  const TDeterministicCheckKind kb = b.file.slice.kind;
  const BodyTypes types{ResultTypeOf(ka), ResultTypeOf(kb), DistanceTypeOf(ka, kb)};
  std::string text = Head(a, b) + KindsNote(a, b);
  text += NameText(BatchName{a.file.slice, a.file.batch}) + ": inputs 0x" + Hex8(a.file.inputs.front()) + " to 0x" +
          Hex8(a.file.inputs.back()) + " (route " + a.file.route + " in A, " + b.file.route + " in B)\n";
  std::string rows;
  uint64_t differing = 0;
  for (size_t i = 0; i < a.file.inputs.size(); ++i) {
    if (a.file.results[i] == b.file.results[i]) continue;
    ++differing;
    rows += DifferenceRow({a.file.inputs[i], a.file.results[i], b.file.results[i]}, types);
  }
  if (differing != 0) {
    text += '\n';
    text += DifferenceHead();
    text += rows;
  }
  text += '\n';
  text += LastLine(differing, a.file.inputs.size());
  NarrowOutcome outcome;
  outcome.text = std::move(text);
  outcome.differ = differing != 0;
  return outcome;
}

}  // namespace

NarrowOutcome Narrow(const NarrowSide& a, const NarrowSide& b) {
  if (a.file.level != b.file.level)
    throw RefusedFile(b.name + ":" + std::to_string(b.file.levelLine) + ": " + LevelWords(b.file) + ", but " + a.name +
                      " is " + LevelWords(a.file) + ": narrow compares two files of one level");
  switch (a.file.level) {
    case PrintLevel::kSlices: return NarrowSlices(a, b);
    case PrintLevel::kBatches: return NarrowBatches(a, b);
    case PrintLevel::kInputs: break;
  }
  return NarrowInputs(a, b);
}

}  // namespace velmora::locate
