// fingerprint --json: the file's header and records as one JSON document
// instead of the text file format (formats/fingerprint_file.h). It is for
// other programs to read; narrow and report read the text file alone, so
// the document has no end line to prove it whole. docs/locate.md lists the
// fields.
#pragma once

#include <string>

#include "formats/fingerprint_file.h"

namespace velmora::locate {

std::string FingerprintJson(const FingerprintFile& file);

}  // namespace velmora::locate
