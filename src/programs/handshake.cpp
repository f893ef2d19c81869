#include "programs/handshake.h"

#include <charconv>
#include <vector>

namespace velmora::programs {
namespace {

std::vector<std::string_view> SplitFields(std::string_view line, size_t fields) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < fields) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) break;
    parts.push_back(line.substr(0, space));
    line.remove_prefix(space + 1);
  }
  parts.push_back(line);
  return parts;
}

bool Printable(std::string_view text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::optional<uint32_t> HexBits(std::string_view text) {
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return {};
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

std::optional<CheckRange> BitRange(std::string_view text, std::string& why) {
  const size_t dots = text.find("..");
  const auto lo = HexBits(text.substr(0, dots));
  const auto hi = HexBits(text.substr(dots + 2));
  if (!lo || !hi) {
    why = "input range " + std::string(text) + " is not LO..HI in hexadecimal bit patterns";
    return {};
  }
  // The walk visits whole slices of one exponent from mantissa 0, and both
  // signs of an exponent before the next: a positive run from the start of
  // an exponent is what it can walk as given.
  if ((*lo | *hi) & 0x80000000u || (*lo & 0x7FFFFFu) != 0 || *lo > *hi) {
    why = "input range " + std::string(text) + " must run from a pattern of mantissa 0 to one not below it, both of sign 0";
    return {};
  }
  const uint32_t lastLimit = (*hi & 0x7FFFFFu) + 1;
  return CheckRange{*lo >> 23, *hi >> 23, 0, 0x800000u, lastLimit == 0x800000u ? 0 : lastLimit};
}

std::optional<ResultKind> ResultOf(std::string_view text) {
  if (text == "f32") return ResultKind::kF32;
  if (text == "i32") return ResultKind::kI32;
  if (text == "f64") return ResultKind::kF64;
  if (text == "i64") return ResultKind::kI64;
  return {};
}


}  // namespace

const char* ResultText(ResultKind result) {
  switch (result) {
    case ResultKind::kF32: return "f32";
    case ResultKind::kI32: return "i32";
    case ResultKind::kF64: return "f64";
    case ResultKind::kI64: break;
  }
  return "i64";
}

bool IsProgramKindName(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}

std::string HandshakeLine(const Handshake& said) {
  return "velmora-kind " + std::to_string(said.version) + " " + ResultText(said.result) + " " + said.rangeText + " " +
         said.functionVersion + " " + said.description;
}

std::optional<CheckRange> ParseInputRange(std::string_view text, std::string& why) {
  if (text == "all") return CheckRange{0, 255, 1, 0x800000u, 0};
  if (text == "finite") return CheckRange{0, 254, 1, 0x800000u, 0};
  if (const auto kind = KindOfName(text)) return Range(*kind);
  if (text.find("..") != std::string_view::npos) return BitRange(text, why);
  why = "input range " + std::string(text) + " is not all, finite, a kind's name or LO..HI";
  return {};
}

std::optional<Handshake> ParseHandshake(std::string_view line, std::string& why) {
  if (!Printable(line)) {
    why = "bad handshake: not one line of printable ASCII";
    return {};
  }
  const std::vector<std::string_view> fields = SplitFields(line, 6);
  if (fields[0] != "velmora-kind") {
    why = "bad handshake: it does not start with velmora-kind";
    return {};
  }
  Handshake made;
  const std::string_view version = fields.size() > 1 ? fields[1] : std::string_view();
  const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), made.version);
  if (version.empty() || error != std::errc() || end != version.data() + version.size()) {
    why = "bad handshake: no protocol version";
    return {};
  }
  if (made.version != kProtocolVersion && made.version != kSharedProtocolVersion) {
    why = "protocol version " + std::string(version) + " is unknown; this program speaks " +
          std::to_string(kProtocolVersion) + " and " + std::to_string(kSharedProtocolVersion);
    return {};
  }
  // Version 2 moves the same batches through a shared region: the function
  // and its results are version 1's, and so is what a file records of it,
  // so that a build that shares and one that cannot (Windows) are one kind.
  made.shared = made.version == kSharedProtocolVersion;
  made.version = kProtocolVersion;
  if (fields.size() < 6) {
    why = "bad handshake: fewer than six fields";
    return {};
  }
  const auto result = ResultOf(fields[2]);
  if (!result) {
    why = "bad handshake: result type " + std::string(fields[2]) + " is not f32, i32, f64 or i64";
    return {};
  }
  made.result = *result;
  const auto range = ParseInputRange(fields[3], why);
  if (!range) {
    why = "bad handshake: " + why;
    return {};
  }
  made.rangeText = fields[3];
  made.range = *range;
  if (fields[4].empty() || fields[4].size() > 40 || fields[5].empty() || fields[5].size() > 200) {
    why = "bad handshake: a version of 1 to 40 characters and a description of 1 to 200 are wanted";
    return {};
  }
  made.functionVersion = fields[4];
  made.description = fields[5];
  return made;
}

}  // namespace velmora::programs
