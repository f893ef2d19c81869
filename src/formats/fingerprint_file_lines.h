// What the reader and the writer of the fingerprint files must agree on:
// the header's keys in their order, and what the end line is the MD5 of.
#pragma once

#include <string_view>

#include "digest/md5.h"

namespace velmora {

inline constexpr std::string_view kHeaderKeys[] = {"build: ", "profile: ", "processor: ", "os: ", "date: ", "command: "};

// Of every byte above the end line, the format line and header included,
// so that an edit anywhere is refused, not only in the records.
inline Md5Digest EndDigest(std::string_view linesAbove) {
  Md5Context context;
  Md5Init(context);
  Md5Update(context, linesAbove.data(), linesAbove.size());
  return Md5Final(context);
}

}  // namespace velmora
