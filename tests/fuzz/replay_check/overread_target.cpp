// The replayer's own check (see ../CMakeLists.txt): reads the byte just
// past the input "overread", the fault a reader makes when it trusts a
// terminator that is not there.
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 8 && std::memcmp(data, "overread", 8) == 0) {
    volatile uint8_t past_the_end = data[size];
    (void)past_the_end;
  }
  return 0;
}
