// Reads one double per line as 16 hexadecimal digits of its bit pattern and
// prints FormatReal3 of it, for comparison with an independent formatter.
// The first argument, if any, is the decimal separator.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "output/format_real3.h"

int main(int argc, char** argv) {
  const char separator = argc > 1 ? argv[1][0] : '.';
  std::string line;
  while (std::getline(std::cin, line)) {
    const uint64_t bits = std::stoull(line, nullptr, 16);
    double x;
    std::memcpy(&x, &bits, sizeof x);
    std::cout << velmora::FormatReal3(x, separator) << '\n';
  }
  return std::cout.good() ? 0 : 1;
}
