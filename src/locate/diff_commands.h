// diff and diff --profiles as RunLocateTool runs them: the walk fills the
// report's model, a renderer turns it into bytes. They take the run and
// give back the end that the file commands do (file_commands.h): a stopped
// walk is kExitInterrupted and what was left undone, and the caller tells
// an interrupt from a closed output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "locate/command_line.h"
#include "locate/file_commands.h"

namespace velmora::locate {

// Each line of a program kind's standard error, its NAME before it, from
// any worker.
using ProgramErrorLines = std::function<void(const std::string&)>;

// `largeTsvBytes`: a --tsv FILE larger than this is named with its size on
// err. A program side's fault is thrown: programs::ProgramFault.
FileCommandEnd RunDiffCommand(const DiffCommand& diff, const FileCommandRun& run, uint64_t largeTsvBytes,
                              const ProgramErrorLines& programErrors = {});
FileCommandEnd RunDiffCommand(const ProfilesCommand& profiles, const FileCommandRun& run);

}  // namespace velmora::locate
