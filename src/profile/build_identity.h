// The four texts of the build line, fixed when the program is compiled, and
// the notice line naming the reference build whose arithmetic it follows.
#pragma once

namespace velmora {

const char* ToolchainFamily();   // "GCC"
const char* ToolchainRelease();  // the compiler's own version, e.g. "12.2.0"
const char* TargetOS();          // "Linux", "Win64", "Win32"
const char* TargetCPU();         // "x86_64", "i386"
const char* NoticeLine();

}  // namespace velmora
