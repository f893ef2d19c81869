#include "locate/processor_identity.h"

#include <cpuid.h>

#include <cstring>

namespace velmora::locate {

ProcessorIdentity ThisProcessor() {
  ProcessorIdentity identity;
  unsigned a = 0, b = 0, c = 0, d = 0;
  // __get_cpuid checks the highest leaf first and answers false beyond it.
  if (__get_cpuid(0, &a, &b, &c, &d)) {
    char vendor[12];
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    identity.vendor.assign(vendor, 12);
  }
  if (__get_cpuid(1, &a, &b, &c, &d)) DecodeSignature(a, identity);
  char brand[49] = {};
  bool haveBrand = true;
  for (unsigned leaf = 0; leaf < 3 && haveBrand; ++leaf) {
    haveBrand = __get_cpuid(0x80000002u + leaf, &a, &b, &c, &d) != 0;
    const unsigned words[4] = {a, b, c, d};
    std::memcpy(brand + 16 * leaf, words, 16);
  }
  if (haveBrand) {
    std::string text(brand);
    // Some processors pad the string at its front, others at its end.
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    identity.brand = first == std::string::npos ? "" : text.substr(first, last - first + 1);
  }
  return identity;
}

}  // namespace velmora::locate
