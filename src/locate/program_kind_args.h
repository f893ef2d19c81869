// --kind NAME=COMMAND and --timeout SECONDS: a kind that is a program, as
// the user typed it. Only ever from the command line: a file that names a
// program kind names it by NAME and description, and is never run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::locate {

struct ProgramKindArg {
  std::string name;     // how the kind appears in the output
  std::string command;  // for the shell
};

// Each value in turn; a NAME of 1 to 40 letters, digits, '_', '-' or '.',
// no built-in kind's, each once, and a COMMAND not empty. Throws UsageError.
std::vector<ProgramKindArg> ParseProgramKinds(const std::vector<std::string>& values);

// 1 to 86400 whole seconds, as milliseconds; 30 s when not given.
uint32_t ParseTimeout(const std::optional<std::string>& value);

}  // namespace velmora::locate
