// The whole utility as the application starts it: every subsystem made
// known to the main menu and start-up, then the program itself.
#pragma once

#include "platform/platform.h"

namespace fdu {

[[noreturn]] void FieldDiagnostics(platform::Platform& pc);

}  // namespace fdu
