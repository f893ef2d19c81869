// velmora-locate run in the test's own process on string streams, and the
// check every refused command line must pass: one line on standard error,
// status 2, nothing on standard output.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "locate/locate_tool.h"

namespace velmora::locate::testing {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Two workers unless the host says otherwise, whatever the machine has, so
// that a test's output does not depend on it.
inline ToolRun RunTool(const std::vector<std::string>& args, LocateHost host = {}) {
  std::ostringstream out;
  std::ostringstream err;
  if (host.hardwareThreads == 0) host.hardwareThreads = 2;
  const int status = RunLocateTool(args, {out, err}, host);
  return {status, out.str(), err.str()};
}

struct RefusedCase {
  std::vector<std::string> args;
  std::string line;  // after "velmora-locate: "
};

inline void ExpectRefused(std::span<const RefusedCase> cases) {
  for (const RefusedCase& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "velmora-locate: " + c.line + "\n");
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace velmora::locate::testing
