#include "locate/diff_json.h"

#include "walk/range_walk.h"
#include "probes/kind_results.h"
#include "locate/number_text.h"
#include "output/json_text.h"
#include "routes/route_registry.h"

namespace velmora::locate {
namespace {

std::string Word(uint32_t bits) { return "0x" + Hex8(bits); }

void SideObject(JsonWriter& json, std::string_view key, const Side& side) {
  json.Key(key).BeginObject();
  json.Field("kind", KindName(side.kind));
  json.Key("profile");
  if (side.profile)
    json.String(ProfileName(*side.profile));
  else
    json.Null();  // the route was named, not a profile's
  json.Field("route", side.route->name);
  json.Field("instructions", side.route->instructions);
  json.Key("note");
  if (side.route->note.empty())
    json.Null();
  else
    json.String(side.route->note);
  json.EndObject();
}

void HistogramFields(JsonWriter& json, const Histogram& h, ResultType distanceType) {
  json.Key("histogram").BeginArray();
  for (int bin = 1; bin < kBinCount; ++bin) {
    if (h.bins[bin] == 0) continue;
    json.BeginObject().Field("from", BinLow(bin)).Field("to", BinHigh(bin)).Field("inputs", h.bins[bin]).EndObject();
  }
  json.EndArray();
  json.Field("signed_zeros", h.signedZeros);
  json.Field("nan_vs_number", h.nanVsNumber);
  json.Field("nan_payloads", h.nanPayloads);
  json.Field("largest_distance", h.largest);
  json.Field("largest", LargestText(h, distanceType));
}

void DifferenceObject(JsonWriter& json, const Difference& d, const BodyTypes& types) {
  json.BeginObject()
      .Field("input", Word(d.input))
      .Field("a", Word(d.a))
      .Field("b", Word(d.b))
      .Field("distance", DistanceText(DistanceOf(d.a, d.b, types.distance)))
      .EndObject();
}

}  // namespace

std::string DifferenceJson(const Difference& d, const BodyTypes& types) {
  JsonWriter json;
  DifferenceObject(json, d, types);
  std::string text = json.Text();
  text.pop_back();  // the document's line end
  return text;
}

std::string DiffJson(const DiffCommand& diff, const std::string& processorLine, const std::string& scopeName,
                     const DiffOutcome& outcome, const BodyTypes& types) {
  JsonWriter json;
  json.BeginObject();
  json.Field("command", "diff");
  SideObject(json, "a", diff.a);
  SideObject(json, "b", diff.b);
  const CheckRange walked = WalkedRange(Range(diff.a.kind));
  json.Key("range").BeginObject();
  json.Field("first_exponent", uint64_t{walked.FirstExponent});
  json.Field("last_exponent", uint64_t{walked.LastExponent});
  json.Field("signs", uint64_t{walked.LastSign} + 1);
  json.Field("values", ValuesWalked(Range(diff.a.kind)));
  json.EndObject();
  json.Key("scope");
  if (scopeName.empty()) {
    json.Null();
  } else {
    json.BeginObject();
    json.Field("level", diff.batch ? "batch" : "slice");
    json.Field("name", scopeName);
    json.EndObject();
  }
  json.Field("results", types.distance == ResultType::kInteger ? "integers" : "singles");
  json.Field("processor", processorLine);
  json.Field("build", ToolBuildText());
  json.Field("values", outcome.values);
  json.Field("differing", outcome.differing);
  HistogramFields(json, outcome.histogram, types.distance);
  json.Key("slices").BeginArray();
  for (const SliceCount& s : outcome.slices)
    json.BeginObject()
        .Field("exponent", uint64_t{s.exponent})
        .Field("sign", uint64_t{s.sign})
        .Field("differing", s.differing)
        .Field("values", s.values)
        .EndObject();
  json.EndArray();
  json.Key("first").BeginArray();
  for (const Difference& d : outcome.first) DifferenceObject(json, d, types);
  json.EndArray();
  json.EndObject();
  return json.Text();
}

std::string ProfilesJson(const ProfilesCommand& profiles, const std::string& processorLine,
                         std::span<const TDeterministicCheckKind> kinds, std::span<const DiffOutcome> outcomes,
                         std::span<const TDeterministicCheckKind> skipped) {
  JsonWriter json;
  json.BeginObject();
  json.Field("command", "diff --profiles");
  json.Field("a", ProfileName(profiles.a));
  json.Field("b", ProfileName(profiles.b));
  json.Field("processor", processorLine);
  json.Field("build", ToolBuildText());
  uint64_t values = 0;
  uint64_t differing = 0;
  json.Key("kinds").BeginArray();
  for (size_t i = 0; i < kinds.size(); ++i) {
    const DiffOutcome& o = outcomes[i];
    values += o.values;
    differing += o.differing;
    json.BeginObject();
    json.Field("kind", KindName(kinds[i]));
    json.Field("route_a", RouteFor(kinds[i], profiles.a)->name);
    json.Field("route_b", RouteFor(kinds[i], profiles.b)->name);
    json.Field("values", o.values);
    json.Field("differing", o.differing);
    json.Field("largest_distance", o.histogram.largest);
    json.Field("largest", LargestText(o.histogram, ResultTypeOf(kinds[i])));
    json.EndObject();
  }
  json.EndArray();
  json.Key("not_compared").BeginArray();
  for (TDeterministicCheckKind kind : skipped) json.String(KindName(kind));
  json.EndArray();
  json.Field("values", values);
  json.Field("differing", differing);
  json.EndObject();
  return json.Text();
}

}  // namespace velmora::locate
