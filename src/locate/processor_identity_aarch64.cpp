#include "locate/processor_identity.h"
#include "platform/platform.h"

namespace velmora::locate {

MainIdIdentity ThisProcessor() {
  // Without the system's emulation of EL0 reads the mrs traps (SIGILL).
  if (!platform::CpuIdRegistersReadable()) return MainIdIdentity{};
  uint64_t midr;
  asm volatile("mrs %0, midr_el1" : "=r"(midr));
  return DecodeMainId(static_cast<uint32_t>(midr));
}

}  // namespace velmora::locate
