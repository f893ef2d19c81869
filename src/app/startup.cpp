// Runs before main: the user's decimal separator is read, then the start-up
// floating-point words are loaded. The order matters: reading the locale must
// not leave its own traces in the words the program starts with.
#include "output/format_real3.h"
#include "platform/platform.h"
#include "profile/fp_env.h"

namespace {

__attribute__((constructor(101))) void VelmoraStartup() {
  velmora::SetDecimalSeparator(velmora::platform::ReadDecimalSeparator());
  velmora::LoadStartupFloatWords();
}

}  // namespace
