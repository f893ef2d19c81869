#include "locate/narrow_report.h"

#include <algorithm>

#include "catalogue/catalogue.h"
#include "walk/range_walk.h"
#include "locate/command_line.h"
#include "probes/diff_engine.h"
#include "locate/diff_report.h"
#include "probes/kind_results.h"
#include "locate/number_text.h"
#include "output/json_text.h"
#include "text/shown_text.h"

namespace velmora::locate {
namespace {

std::string LevelWords(const FingerprintFile& file) {
  switch (file.level) {
    case FingerprintLevel::kSlices: return "a fingerprint (level slices)";
    case FingerprintLevel::kBatches: return "a slice fingerprint (level batches of " + NameText(file.slice) + ")";
    case FingerprintLevel::kInputs:
      return "a dump (level inputs of " + NameText(BatchName{file.slice, file.batch}) + ")";
  }
  return {};
}

// The header lines and the routes are the other machine's text, the file
// name the user's: the text report shows them escaped (the JSON document
// has them as they are, JSON-escaped).
std::string SideLine(char label, const NarrowSide& side) {
  const FingerprintHeader& h = side.file.header;
  std::string line;
  line += label;
  line += ": " + ShownText(side.name) + ": profile " + std::string(ProfileName(h.profile)) + ", " +
          ShownText(h.processor) + ", " + ShownText(h.os) + ", " + ShownText(h.date) + "\n";
  return line;
}

std::string RoutesText(const std::string& a, const std::string& b) {
  return " (route " + ShownText(a) + " in A, " + ShownText(b) + " in B)\n";
}

std::string Head(const NarrowSide& a, const NarrowSide& b, const NarrowOptions& options) {
  std::string text = SideLine('A', a) + SideLine('B', b);
  if (options.sameBytes) text += "the two files are byte for byte the same: one run twice, not two machines\n";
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

struct Next {
  std::string target;  // what the commands narrow to, with a word on the others
  std::string a;
  std::string b;
  std::string then;
};

Next NextSteps(const NarrowSide& a, const NarrowSide& b, const std::string& what, const std::string& target,
               const std::string& aTarget, const std::string& bTarget) {
  const std::string fileA = NextFile('A', aTarget);
  const std::string fileB = NextFile('B', bTarget);
  const std::string option = what == "dump" ? " --batch " : " --slice ";
  return {target,
          "velmora-locate " + what + " " + std::string(ProfileName(a.file.header.profile)) + option + aTarget + " -o " +
              fileA,
          "velmora-locate " + what + " " + std::string(ProfileName(b.file.header.profile)) + option + bTarget + " -o " +
              fileB,
          "velmora-locate narrow " + fileA + " " + fileB};
}

std::string NextText(const Next& next) {
  return "next, for " + next.target + ":\n  A runs: " + next.a + "\n  B runs: " + next.b +
         "\n  then, with both files: " + next.then + "\n";
}

void NextJson(JsonWriter& json, const std::vector<Next>& next) {
  json.Key("next").BeginArray();
  for (const Next& n : next) json.BeginObject().Field("a", n.a).Field("b", n.b).Field("then", n.then).EndObject();
  json.EndArray();
}

// A run of differing slices (batches) that follow each other: a slice run
// is of one sign, exponents first to last; a batch run of one slice.
struct Run {
  std::string first;  // names as the command line takes them
  std::string last;
  uint64_t count;
};

// "slice dck_sqrt:0:5 differs", "slices dck_sqrt:0:5-9 differ (5)"
std::string RunLine(const char* one, const char* many, const std::string& prefix, uint64_t first, uint64_t last) {
  if (first == last) return std::string(one) + " " + prefix + std::to_string(first) + " differs\n";
  return std::string(many) + " " + prefix + std::to_string(first) + "-" + std::to_string(last) + " differ (" +
         std::to_string(last - first + 1) + ")\n";
}

// The runs of consecutive numbers in `sorted`, as [first, last] pairs.
std::vector<std::pair<uint32_t, uint32_t>> Runs(const std::vector<uint32_t>& sorted) {
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  for (uint32_t n : sorted) {
    if (!runs.empty() && runs.back().second + 1 == n)
      runs.back().second = n;
    else
      runs.push_back({n, n});
  }
  return runs;
}

void RunsJson(JsonWriter& json, const std::vector<Run>& runs) {
  json.Key("ranges").BeginArray();
  for (const Run& r : runs) json.BeginObject().Field("first", r.first).Field("last", r.last).Field("count", r.count).EndObject();
  json.EndArray();
}

void SideJson(JsonWriter& json, std::string_view key, const NarrowSide& side) {
  const FingerprintHeader& h = side.file.header;
  json.Key(key).BeginObject();
  json.Field("file", side.name);
  json.Field("profile", ProfileName(h.profile));
  json.Field("processor", h.processor);
  json.Field("os", h.os);
  json.Field("date", h.date);
  json.Field("build", h.build);
  json.Field("command", h.command);
  json.EndObject();
}

const char* LevelName(FingerprintLevel level) {
  switch (level) {
    case FingerprintLevel::kSlices: return "slices";
    case FingerprintLevel::kBatches: return "batches";
    case FingerprintLevel::kInputs: break;
  }
  return "inputs";
}

// The start of the JSON document, both files' headers in it.
void JsonHead(JsonWriter& json, const NarrowSide& a, const NarrowSide& b, const NarrowOptions& options) {
  json.BeginObject();
  json.Field("command", "narrow");
  json.Field("level", LevelName(a.file.level));
  SideJson(json, "a", a);
  SideJson(json, "b", b);
  json.Field("same_bytes", options.sameBytes);
}

NarrowOutcome NarrowSlices(const NarrowSide& a, const NarrowSide& b, const NarrowOptions& options) {
  std::string text = Head(a, b, options);
  JsonWriter json;
  JsonHead(json, a, b, options);
  json.Key("kinds").BeginArray();
  std::vector<Next> next;
  size_t compared = 0;
  size_t differing = 0;
  bool oneSided = false;
  auto alone = [&](TDeterministicCheckKind kind, const char* side) {
    oneSided = true;
    text += std::string(KindName(kind)) + ": only in " + side + "\n";
    json.BeginObject().Field("kind", KindName(kind)).Field("only_in", side).EndObject();
  };
  for (const KindDigests& ka : a.file.kinds) {
    const KindDigests* kb = nullptr;
    for (const KindDigests& k : b.file.kinds)
      if (k.kind == ka.kind) kb = &k;
    const std::string kind(KindName(ka.kind));
    if (kb == nullptr) {
      alone(ka.kind, "A");
      continue;
    }
    ++compared;
    json.BeginObject().Field("kind", kind).Key("only_in").Null();
    json.Field("route_a", ka.route).Field("route_b", kb->route).Field("slices", uint64_t{ka.slices.size()});
    if (ka.root == kb->root) {
      text += kind + ": all " + std::to_string(ka.slices.size()) + " slices agree\n";
      json.Field("differing", uint64_t{0}).Key("ranges").BeginArray().EndArray().EndObject();
      continue;
    }
    ++differing;
    // The exponents that differ, per sign, in walk order.
    const CheckRange walked = WalkedRange(Range(ka.kind));
    std::vector<uint32_t> exponents[2];
    size_t i = 0;
    size_t count = 0;
    SliceName firstName{};
    ForEachSlice(walked, [&](uint32_t e, uint32_t s) {
      if (ka.slices[i] != kb->slices[i]) {
        if (count++ == 0) firstName = {ka.kind, s, e};
        exponents[s].push_back(e);
      }
      ++i;
    });
    text += kind + ": " + std::to_string(count) + " of " + std::to_string(ka.slices.size()) + " slices differ" +
            RoutesText(ka.route, kb->route);
    // Runs of the two signs interleaved by their first exponent, so the
    // lines keep walk order as far as ranges can.
    struct SignRun {
      uint32_t sign, first, last;
    };
    std::vector<SignRun> runs;
    for (uint32_t s = 0; s < 2; ++s)
      for (const auto& [first, last] : Runs(exponents[s])) runs.push_back({s, first, last});
    std::stable_sort(runs.begin(), runs.end(), [](const SignRun& x, const SignRun& y) {
      return x.first != y.first ? x.first < y.first : x.sign < y.sign;
    });
    std::vector<Run> named;
    for (const SignRun& r : runs) {
      const std::string prefix = kind + ":" + std::to_string(r.sign) + ":";
      named.push_back({NameText(SliceName{ka.kind, r.sign, r.first}), NameText(SliceName{ka.kind, r.sign, r.last}),
                       uint64_t{r.last - r.first + 1}});
      if (options.each) {
        for (uint32_t e = r.first; e <= r.last; ++e) text += RunLine("slice", "slices", prefix, e, e);
      } else {
        text += RunLine("slice", "slices", prefix, r.first, r.last);
      }
    }
    json.Field("differing", uint64_t{count});
    RunsJson(json, named);
    json.EndObject();
    const std::string first = NameText(firstName);
    next.push_back(NextSteps(a, b, "fingerprint", first + " (any other slice above alike)", first, first));
  }
  for (const KindDigests& kb : b.file.kinds) {
    bool inA = false;
    for (const KindDigests& k : a.file.kinds) inA = inA || k.kind == kb.kind;
    if (!inA) alone(kb.kind, "B");
  }
  if (compared == 0) throw RefusedFile(b.name + ":" + std::to_string(b.file.levelLine) + ": no kind in common with " + a.name);
  json.EndArray();
  json.Field("compared", uint64_t{compared}).Field("differing_kinds", uint64_t{differing}).Field("differ", differing != 0);
  NextJson(json, next);
  json.EndObject();

  NarrowOutcome outcome;
  outcome.differ = differing != 0;
  outcome.oneSided = oneSided;
  if (options.json) {
    outcome.text = json.Text();
    return outcome;
  }
  for (const Next& n : next) text += NextText(n);
  outcome.text = text + std::to_string(differing) + " of " + std::to_string(compared) + " kinds differ\n";
  return outcome;
}

// Two slices (two batches) of the same walk: the same exponent and sign of
// kinds that walk the same range. Two kinds of one walk are a legitimate
// comparison (two formulas), and the output says so.
void SameWalkOrRefuse(const NarrowSide& a, const NarrowSide& b) {
  const SliceName& x = a.file.slice;
  const SliceName& y = b.file.slice;
  const bool batchesMatch = a.file.level != FingerprintLevel::kInputs || a.file.batch == b.file.batch;
  if (SameWalk(x.kind, y.kind) && x.sign == y.sign && x.exponent == y.exponent && batchesMatch) return;
  throw RefusedFile(b.name + ":" + std::to_string(b.file.levelLine) + ": " + LevelWords(b.file) + ", but " + a.name +
                    " is " + LevelWords(a.file) + ": not the same walk");
}

std::string KindsNote(const NarrowSide& a, const NarrowSide& b) {
  if (a.file.slice.kind == b.file.slice.kind) return {};
  return "A is of " + std::string(KindName(a.file.slice.kind)) + ", B of " + std::string(KindName(b.file.slice.kind)) +
         ": two kinds over the same walk\n";
}

// A slice's digest is the MD5 of the very results its batches' digests are
// taken of, batch after batch. MD5 does not compose, so the file alone cannot
// show that its slice digest is its batches'; but between two files of one
// walk, equal batches mean equal slice digests and the other way round, and
// where that fails one of them was edited (its end line made again).
void SliceDigestsOrRefuse(const NarrowSide& a, const NarrowSide& b, size_t differing) {
  const bool sameSlice = a.file.sliceDigest == b.file.sliceDigest;
  if (sameSlice == (differing == 0)) return;
  const std::string count = std::to_string(a.file.batches.size());
  const std::string at = b.name + ":" + std::to_string(b.file.sliceLine) + ": slice " + NameText(b.file.slice);
  const std::string why = ": a slice's digest is taken of the results its batches' digests are, so one of the files "
                          "was edited";
  if (sameSlice)
    throw RefusedFile(at + " is the same as " + a.name + "'s, but " + std::to_string(differing) + " of " + count +
                      " batches differ" + why);
  throw RefusedFile(at + " differs from " + a.name + "'s, but all " + count + " batches agree" + why);
}

NarrowOutcome NarrowBatches(const NarrowSide& a, const NarrowSide& b, const NarrowOptions& options) {
  SameWalkOrRefuse(a, b);
  std::string text = Head(a, b, options) + KindsNote(a, b);
  JsonWriter json;
  JsonHead(json, a, b, options);
  const std::string slice = NameText(a.file.slice);
  json.Field("slice", slice).Field("kind_a", KindName(a.file.slice.kind)).Field("kind_b", KindName(b.file.slice.kind));
  json.Field("route_a", a.file.route).Field("route_b", b.file.route);
  json.Field("batches", uint64_t{a.file.batches.size()});
  std::vector<uint32_t> differing;
  for (uint32_t i = 0; i < a.file.batches.size(); ++i)
    if (a.file.batches[i] != b.file.batches[i]) differing.push_back(i);
  SliceDigestsOrRefuse(a, b, differing.size());
  const std::string count = std::to_string(a.file.batches.size());
  json.Field("differing", uint64_t{differing.size()});
  std::vector<Run> named;
  std::vector<Next> next;
  NarrowOutcome outcome;
  outcome.differ = !differing.empty();
  if (differing.empty()) {
    text += slice + ": all " + count + " batches agree\n";
  } else {
    text += slice + ": " + std::to_string(differing.size()) + " of " + count + " batches differ" +
            RoutesText(a.file.route, b.file.route);
    for (const auto& [first, last] : Runs(differing)) {
      named.push_back({NameText(BatchName{a.file.slice, first}), NameText(BatchName{a.file.slice, last}),
                       uint64_t{last - first + 1}});
      if (options.each) {
        for (uint32_t batch = first; batch <= last; ++batch) text += RunLine("batch", "batches", slice + ":", batch, batch);
      } else {
        text += RunLine("batch", "batches", slice + ":", first, last);
      }
    }
    const std::string aTarget = NameText(BatchName{a.file.slice, differing.front()});
    const std::string bTarget = NameText(BatchName{b.file.slice, differing.front()});
    next.push_back(NextSteps(a, b, "dump", aTarget + " (any other batch above alike)", aTarget, bTarget));
    for (const Next& n : next) text += NextText(n);
    text += std::to_string(differing.size()) + " of " + count + " batches differ\n";
  }
  RunsJson(json, named);
  json.Field("differ", outcome.differ);
  NextJson(json, next);
  json.EndObject();
  outcome.text = options.json ? json.Text() : text;
  return outcome;
}

NarrowOutcome NarrowInputs(const NarrowSide& a, const NarrowSide& b, const NarrowOptions& options) {
  SameWalkOrRefuse(a, b);
  const TDeterministicCheckKind ka = a.file.slice.kind;
  const TDeterministicCheckKind kb = b.file.slice.kind;
  const BodyTypes types{ResultTypeOf(ka), ResultTypeOf(kb), DistanceTypeOf(ka, kb)};
  std::string text = Head(a, b, options) + KindsNote(a, b);
  const std::string batch = NameText(BatchName{a.file.slice, a.file.batch});
  text += batch + ": inputs 0x" + Hex8(a.file.inputs.front()) + " to 0x" + Hex8(a.file.inputs.back()) +
          RoutesText(a.file.route, b.file.route);
  JsonWriter json;
  JsonHead(json, a, b, options);
  json.Field("batch", batch).Field("kind_a", KindName(ka)).Field("kind_b", KindName(kb));
  json.Field("route_a", a.file.route).Field("route_b", b.file.route);
  json.Field("results", types.distance == ResultType::kInteger ? "integers" : "singles");
  json.Field("values", uint64_t{a.file.inputs.size()});
  json.Key("differences").BeginArray();
  std::string rows;
  uint64_t differing = 0;
  for (size_t i = 0; i < a.file.inputs.size(); ++i) {
    if (a.file.results[i] == b.file.results[i]) continue;
    ++differing;
    const Difference d{a.file.inputs[i], a.file.results[i], b.file.results[i]};
    rows += DifferenceRow(d, types);
    json.BeginObject()
        .Field("input", "0x" + Hex8(d.input))
        .Field("a", "0x" + Hex8(d.a))
        .Field("b", "0x" + Hex8(d.b))
        .Field("distance", DistanceText(DistanceOf(d.a, d.b, types.distance)))
        .EndObject();
  }
  json.EndArray().Field("differing", differing).Field("differ", differing != 0).EndObject();
  if (differing != 0) {
    text += '\n';
    text += DifferenceHead();
    text += rows;
  }
  text += '\n';
  text += LastLine(differing, a.file.inputs.size());
  NarrowOutcome outcome;
  outcome.text = options.json ? json.Text() : std::move(text);
  outcome.differ = differing != 0;
  return outcome;
}

}  // namespace

std::string NextCommands(const NarrowSide& a, const NarrowSide& b, const std::string& what, const std::string& target,
                         const std::string& aTarget, const std::string& bTarget) {
  return NextText(NextSteps(a, b, what, target, aTarget, bTarget));
}

NarrowOutcome Narrow(const NarrowSide& a, const NarrowSide& b, const NarrowOptions& options) {
  if (a.file.level != b.file.level)
    throw RefusedFile(b.name + ":" + std::to_string(b.file.levelLine) + ": " + LevelWords(b.file) + ", but " + a.name +
                      " is " + LevelWords(a.file) + ": narrow compares two files of one level");
  switch (a.file.level) {
    case FingerprintLevel::kSlices: return NarrowSlices(a, b, options);
    case FingerprintLevel::kBatches: return NarrowBatches(a, b, options);
    case FingerprintLevel::kInputs: break;
  }
  return NarrowInputs(a, b, options);
}

}  // namespace velmora::locate
