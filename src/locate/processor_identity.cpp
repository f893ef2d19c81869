#include "locate/processor_identity.h"

#include <cstdio>

namespace velmora::locate {

void DecodeSignature(uint32_t eax, ProcessorIdentity& identity) {
  const uint32_t baseFamily = (eax >> 8) & 0xFu;
  const uint32_t baseModel = (eax >> 4) & 0xFu;
  identity.stepping = eax & 0xFu;
  identity.family = baseFamily == 0xF ? baseFamily + ((eax >> 20) & 0xFFu) : baseFamily;
  identity.model = baseFamily == 0x6 || baseFamily == 0xF ? baseModel + (((eax >> 16) & 0xFu) << 4) : baseModel;
}

std::string ProcessorLine(const ProcessorIdentity& identity) {
  std::string line = identity.vendor.empty() ? "unknown vendor" : identity.vendor;
  if (!identity.brand.empty()) line += ", " + identity.brand;
  line += ", family " + std::to_string(identity.family) + ", model " + std::to_string(identity.model) +
          ", stepping " + std::to_string(identity.stepping);
  return line;
}

MainIdIdentity DecodeMainId(uint32_t midr) {
  MainIdIdentity identity;
  identity.readable = true;
  identity.implementer = midr >> 24;
  identity.variant = (midr >> 20) & 0xFu;
  identity.architecture = (midr >> 16) & 0xFu;
  identity.partNumber = (midr >> 4) & 0xFFFu;
  identity.revision = midr & 0xFu;
  return identity;
}

const char* ImplementerName(uint32_t implementer) {
  struct Entry {
    uint32_t code;
    const char* name;
  };
  static constexpr Entry kImplementers[] = {
      {0x41, "Arm"},      {0x42, "Broadcom"}, {0x43, "Cavium"},    {0x44, "DEC"},     {0x46, "Fujitsu"},
      {0x48, "HiSilicon"}, {0x49, "Infineon"}, {0x4D, "Freescale"}, {0x4E, "NVIDIA"},  {0x50, "APM"},
      {0x51, "Qualcomm"}, {0x53, "Samsung"},  {0x56, "Marvell"},   {0x61, "Apple"},   {0x69, "Intel"},
      {0xC0, "Ampere"},
  };
  for (const Entry& entry : kImplementers) {
    if (entry.code == implementer) return entry.name;
  }
  return nullptr;
}

std::string ProcessorLine(const MainIdIdentity& identity) {
  if (!identity.readable) return "MIDR_EL1 not readable";
  char text[96];
  const char* name = ImplementerName(identity.implementer);
  if (name != nullptr) {
    std::snprintf(text, sizeof text, "%s (0x%02x)", name, static_cast<unsigned>(identity.implementer));
  } else {
    std::snprintf(text, sizeof text, "implementer 0x%02x", static_cast<unsigned>(identity.implementer));
  }
  std::string line = text;
  std::snprintf(text, sizeof text, ", part 0x%03x, variant %u, revision %u", static_cast<unsigned>(identity.partNumber),
                static_cast<unsigned>(identity.variant), static_cast<unsigned>(identity.revision));
  return line + text;
}

}  // namespace velmora::locate
