// The velmora-compare command: arguments in, report out, exit status back.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora::compare {

// 0: every kind with checksums in two or more columns agrees; 1: some kind
// differs; 2: bad arguments or input (one line on `err`, nothing on `out`).
inline constexpr int kExitAgree = 0;
inline constexpr int kExitDiffer = 1;
inline constexpr int kExitBadInput = 2;

struct ToolStreams {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;  // read for the input "-"
};

// `args` without the program name. `defaultReferenceFile` is used by
// --reference unless --reference-file names another.
int RunCompareTool(const std::vector<std::string>& args, ToolStreams streams, const std::string& defaultReferenceFile);

}  // namespace velmora::compare
