// The processor the results were computed on, as CPUID tells it: the same
// instruction on Linux and on Windows, so both builds print the same line.
// It matters because some routes (FSIN, RSQRTPS) give bits that depend on
// the processor model.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::locate {

struct ProcessorIdentity {
  std::string vendor;  // "AuthenticAMD", "GenuineIntel"
  std::string brand;   // the brand string without its padding; may be empty
  uint32_t family = 0;
  uint32_t model = 0;
  uint32_t stepping = 0;
};

// Family, model and stepping from CPUID leaf 1's EAX: the extended family is
// added only to family 15, the extended model only for families 6 and 15.
void DecodeSignature(uint32_t eax, ProcessorIdentity& identity);

ProcessorIdentity ThisProcessor();

// "AuthenticAMD, AMD EPYC 7B13 64-Core Processor, family 25, model 1, stepping 0"
std::string ProcessorLine(const ProcessorIdentity& identity);

}  // namespace velmora::locate
