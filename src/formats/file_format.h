// The files the tools write and read, told apart by their first lines: a
// reader that refuses a file says which of them it is and what reads it,
// instead of a parse error at its first line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

enum class FileFormat {
  kUnknown,
  kRunOutput,           // velmora's output, saved
  kFingerprint,         // velmora-locate fingerprint (level slices)
  kSliceFingerprint,    // velmora-locate fingerprint --slice (level batches of)
  kDump,                // velmora-locate dump (level inputs of)
  kDifferenceTable,     // velmora-locate diff --tsv
  kReferenceChecksums,  // reference/checksums.tsv
  kUnmarkedUtf16,       // UTF-16 text without its byte-order mark, which no reader takes
};

// Looks at the first lines only (a bounded prefix of the text), so a large
// file costs no more than a small one. Line ends LF or CR LF alike.
FileFormat RecogniseFormat(std::string_view text);

// The most of a text RecogniseFormat looks at: 64 KiB, twice that and a
// mark in UTF-16.
inline constexpr size_t kRecognisedBytes = 2 * (64 * 1024) + 2;

// "a fingerprint file", "a saved velmora output", ...
std::string_view FormatTitle(FileFormat format);

// The refusal of a reader that wanted `wanted` ("a velmora output"):
// "is a fingerprint file, not a velmora output: read it with velmora-locate
// narrow". Only for a recognised format.
std::string NotWhatWasWanted(FileFormat format, std::string_view wanted);

}  // namespace velmora
