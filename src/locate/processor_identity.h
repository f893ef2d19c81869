// The processor the results were computed on, as the processor itself tells
// it: x86's CPUID (the same instruction on Linux and on Windows, so both
// builds print the same line) or A64's MIDR_EL1. Not /proc/cpuinfo: under
// qemu-user that shows the host. It matters because some routes (FSIN,
// RSQRTPS, FRSQRTE) give bits that depend on the processor model.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::locate {

// x86, from CPUID.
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

// "AuthenticAMD, AMD EPYC 7B13 64-Core Processor, family 25, model 1, stepping 0"
std::string ProcessorLine(const ProcessorIdentity& identity);

// aarch64, from the fields of MIDR_EL1.
struct MainIdIdentity {
  bool readable = false;  // the system let this process read MIDR_EL1
  uint32_t implementer = 0;   // bits 31-24
  uint32_t variant = 0;       // bits 23-20
  uint32_t architecture = 0;  // bits 19-16 (0xF: given by the ID registers)
  uint32_t partNumber = 0;    // bits 15-4
  uint32_t revision = 0;      // bits 3-0
};

MainIdIdentity DecodeMainId(uint32_t midr);

// The implementer's name as the Arm architecture lists it, or nullptr.
const char* ImplementerName(uint32_t implementer);

// "Arm (0x41), part 0xd0c, variant 0, revision 1"; an implementer not in
// the list as "implementer 0x6d"; "MIDR_EL1 not readable" when it is not.
std::string ProcessorLine(const MainIdIdentity& identity);

// This processor, in its own instruction set's terms (one file each:
// processor_identity_x86.cpp, processor_identity_aarch64.cpp).
#if defined(VELMORA_TARGET_AARCH64)
MainIdIdentity ThisProcessor();
#else
ProcessorIdentity ThisProcessor();
#endif

}  // namespace velmora::locate
