// velmora-locate's command line: the input is its arguments, separated by
// NUL bytes (as the kernel hands them to the program). Every command line is
// either a command or a UsageError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "locate/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  if (size > 0) {
    args.emplace_back();
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == 0) {
        args.emplace_back();
      } else {
        args.back() += static_cast<char>(data[i]);
      }
    }
  }
  try {
    velmora::locate::ParseCommandLine(args, 4);
  } catch (const velmora::locate::UsageError&) {
  }
  return 0;
}
