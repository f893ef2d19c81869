// The first line a program kind writes (docs/protocol.md): what it
// computes, over which inputs. Read from a program the user named, so every
// field is bounded and checked before anything is walked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace velmora::programs {

inline constexpr uint32_t kProtocolVersion = 1;
// Version 1's batches, their inputs and answers in a region the host
// shares with the program (Linux only; docs/protocol.md, section 7).
inline constexpr uint32_t kSharedProtocolVersion = 2;
inline constexpr size_t kMaxHandshakeBytes = 512;  // with its line end

enum class ResultKind : uint8_t { kF32, kI32, kF64, kI64 };

// The bytes of one result on the stream, and in every digest of it.
inline constexpr uint32_t ResultBytes(ResultKind kind) {
  return kind == ResultKind::kF64 || kind == ResultKind::kI64 ? 8 : 4;
}

// "f32", "i32", "f64" or "i64", as a handshake says it.
const char* ResultText(ResultKind kind);

struct Handshake {
  uint32_t version = 0;  // 1 for a version-2 program too: `shared` says which
  bool shared = false;   // said version 2; not compared: copies may differ in it
  ResultKind result = ResultKind::kF32;
  std::string rangeText;  // as the program wrote it
  CheckRange range{};
  std::string functionVersion;
  std::string description;
  bool operator==(const Handshake& other) const {
    return version == other.version && result == other.result && rangeText == other.rangeText &&
           functionVersion == other.functionVersion && description == other.description;
  }
};

// The line without its line end. Empty, with the reason in `why` ("bad
// handshake: ...", "protocol version 7 is unknown; ..."), when it breaks a
// rule. The version is read before the rest: a later version may change
// every other field.
std::optional<Handshake> ParseHandshake(std::string_view line, std::string& why);

// A program kind's NAME: 1 to 40 letters, digits, '_', '-' or '.', so that it
// is one word in every output and file (whether it is a built-in kind's
// name is the caller's question).
bool IsProgramKindName(std::string_view name);

// The line `said` was read from, without its line end: what a file records
// of a program kind in place of its command (ParseHandshake reads it back).
std::string HandshakeLine(const Handshake& said);

// `all`, `finite`, a built-in kind's name, or LO..HI in hexadecimal bit
// patterns; empty when it is none of them (`why` says which rule).
std::optional<CheckRange> ParseInputRange(std::string_view text, std::string& why);

}  // namespace velmora::programs
