// The recogniser both tools run on every file before its own reader: it
// looks at a bounded prefix of anything it is given (UTF-16, a byte-order
// mark, CR LF, NUL bytes), and the refusal it makes of what it found.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/file_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const velmora::FileFormat format = velmora::RecogniseFormat(std::string_view(reinterpret_cast<const char*>(data), size));
  velmora::FormatTitle(format);
  if (format != velmora::FileFormat::kUnknown) velmora::NotWhatWasWanted(format, "a velmora output");
  return 0;
}
