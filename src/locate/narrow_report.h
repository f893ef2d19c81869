// narrow: what two files of one level say about each other, and the command
// each side runs next. Differing slices and batches are named on lines of
// their own, consecutive ones as a range ("slices KIND:S:E1-E2 differ (N)",
// "batches KIND:S:E:B1-B2 differ (N)", a single one "slice KIND:S:E
// differs"), or each on its own line (--each); two dumps give the rows of
// diff and, alone on the last line, "N of M inputs differ". --json gives the
// same as one JSON document.
#pragma once

#include <string>

#include "formats/fingerprint_file.h"

namespace velmora::locate {

struct NarrowSide {
  const FingerprintFile& file;
  std::string name;  // as given on the command line
};

struct NarrowOutcome {
  std::string text;
  bool differ = false;
  // A kind is in one file only: what both have may agree, but the files
  // were not compared on it, so that is no agreement.
  bool oneSided = false;
};

struct NarrowOptions {
  bool each = false;
  bool json = false;
  bool sameBytes = false;  // the two files are one run twice: said in the output
};

// What each side runs next to narrow `target` down a level ("fingerprint"
// with --slice, or "dump" with --batch), and the narrow of the two files it
// makes: the lines narrow ends with, which the report repeats.
std::string NextCommands(const NarrowSide& a, const NarrowSide& b, const std::string& what, const std::string& target,
                         const std::string& aTarget, const std::string& bTarget);

// Throws RefusedFile for files of two levels, or of slices or batches that
// are not the same walk, or with no kind in common, or two slice
// fingerprints whose slice digests their batches contradict.
NarrowOutcome Narrow(const NarrowSide& a, const NarrowSide& b, const NarrowOptions& options = {});

}  // namespace velmora::locate
