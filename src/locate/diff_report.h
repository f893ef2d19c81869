// diff's report: the header (both sides, the range, this processor), then,
// once the walk is done, the distance histogram, the counts per exponent and
// sign, the first differing inputs and, alone on the last line,
// "N of M inputs differ". Every line ends in LF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/catalogue.h"
#include "locate/command_line.h"
#include "probes/diff_engine.h"
#include "probes/distance.h"

namespace velmora::locate {

// "velmora-locate, built using 12.2.0 for Linux x86_64; this build's profile is 3.2.2-x86-64"
std::string ToolBuildText();

// "exponents 1 to 128, sign +, mantissas 0x000000 to 0x7FFFFF (0x490FDA at
// exponent 128): inputs 0x00800000 to 0x40490FDA, 1069551579 values"
std::string RangeText(const CheckRange& range);

// `scope`: the part of the range a --slice or --batch walks, named as the
// command line has it ("slice dck_sqrt:0:5", "batch dck_sqrt:0:5:3").
std::string DiffHeader(const Side& a, const Side& b, const std::string& processorLine,
                       const std::optional<DiffScope>& scope = std::nullopt, const std::string& scopeName = {});

// "inputs 0x02800000 to 0x02FFFFFF, 8388608 values"
std::string ScopeText(TDeterministicCheckKind kind, const DiffScope& scope);

struct BodyTypes {
  ResultType a;
  ResultType b;
  ResultType distance;
};
// Everything after the header except the last line, and except the rows
// of a list longer than the outcome holds (kHeldDifferences), which follow
// it.
std::string DiffBody(const DiffOutcome& outcome, const BodyTypes& types, uint64_t limit);

// The list of differing inputs: its head line, and one row per input.
std::string DifferenceHead();
std::string DifferenceRow(const Difference& d, const BodyTypes& types);

// "N of M inputs differ"
std::string LastLine(uint64_t differing, uint64_t values);

// diff --profiles: the header, then one row per kind.
std::string ProfilesHeader(Profile a, Profile b, const std::string& processorLine);
std::string ProfilesTableHead();
std::string ProfilesRow(TDeterministicCheckKind kind, Profile a, Profile b, const DiffOutcome& outcome);

// "3 ulps", "1 ulp", "5" (integers), "NaN", "+0/-0" when only those differ, "-" when nothing does.
std::string LargestText(const Histogram& histogram, ResultType distanceType);

}  // namespace velmora::locate
