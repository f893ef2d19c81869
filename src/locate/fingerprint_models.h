// What fingerprint and dump compute: the file they write, as values. The
// text file format (FingerprintFileText) or the JSON document
// (fingerprint_json.h) turns it into bytes.
#pragma once

#include <optional>

#include "formats/fingerprint_file.h"
#include "locate/file_command_line.h"
#include "engines/fingerprint_engine.h"
#include "locate/program_kinds.h"

namespace velmora::locate {

// fingerprint --slice: the batches of one slice, one worker's work; of the
// one program kind started for --kind when there is one.
FingerprintFile SliceFingerprintFile(const FingerprintCommand& command, ProgramKinds* programs);
// fingerprint of the command's kinds, then of the program kinds started for
// its --kind (none without), walked as `walk` says; none when the walk was
// stopped. A program's fault is thrown (programs::ProgramFault).
std::optional<FingerprintFile> KindsFingerprintFile(const FingerprintCommand& command, const FingerprintRun& walk,
                                                    ProgramKinds* programs);
// dump: the inputs and results of one batch, likewise.
FingerprintFile DumpFile(const DumpCommand& command, ProgramKinds* programs);

}  // namespace velmora::locate
