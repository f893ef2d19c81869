// velmora-compare's reader of the reference checksums, and the look-up that
// --reference makes in what it read, for every profile.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compare/input_error.h"
#include "compare/reference_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace compare = velmora::compare;
  try {
    const compare::ReferenceTable table =
        compare::ParseReferenceFile(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const char* release : {"2.6.4", "3.2.2"})
      for (const char* target : {"x86-64", "i386"}) {
        const compare::Profile profile{release, target};
        if (!table.Covers(profile)) continue;
        for (int ordinal = 0; ordinal < velmora::kKindCount; ++ordinal)
          table.Find(static_cast<velmora::TDeterministicCheckKind>(ordinal), profile);
      }
  } catch (const compare::InputError&) {
  }
  return 0;
}
