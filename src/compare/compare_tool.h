// The velmora-compare command: arguments in, report out, exit status back.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora::compare {

// 0: every kind agrees or differs as the routes say it may; 1: some kind
// differs where it must not; 3: nothing differs unexpectedly, but an output
// lacks checksums its profile produces, so the run proved less than a whole
// one (not 0, so that a script cannot take it for a pass); 2: bad arguments
// or input, nothing compared, one file given twice (one line on `err`,
// nothing on `out`); main gives 2 too when the report cannot be written.
inline constexpr int kExitAgree = 0;
inline constexpr int kExitDiffer = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitIncomplete = 3;

struct ToolStreams {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;  // read for the input "-"
};

// `args` without the program name. `defaultReferenceFile` is used by
// --reference unless --reference-file names another.
int RunCompareTool(const std::vector<std::string>& args, ToolStreams streams, const std::string& defaultReferenceFile);

}  // namespace velmora::compare
