// A 32-bit word as the failure messages of the route tests print it,
// "0x3F800000": the form the tests' tables and the docs write bit patterns in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace velmora::testing {

inline std::string Hex(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", word);
  return text;
}

}  // namespace velmora::testing
