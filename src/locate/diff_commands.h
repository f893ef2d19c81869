// diff and diff --profiles as RunLocateTool runs them: the walk fills the
// report's model, a renderer turns it into bytes. They take the run and
// give back the end that the file commands do (file_commands.h): a stopped
// walk is kExitInterrupted and what was left undone, and the caller tells
// an interrupt from a closed output.
#pragma once

#include <cstdint>

#include "locate/command_line.h"
#include "locate/file_commands.h"

namespace velmora::locate {

// `largeTsvBytes`: a --tsv FILE larger than this is named with its size on err.
FileCommandEnd RunDiffCommand(const DiffCommand& diff, const FileCommandRun& run, uint64_t largeTsvBytes);
FileCommandEnd RunDiffCommand(const ProfilesCommand& profiles, const FileCommandRun& run);

}  // namespace velmora::locate
