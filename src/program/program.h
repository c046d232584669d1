// The whole utility as the application starts it. This is the one place
// that knows which subsystems make up the program: the ground floor
// (console/) and the subsystems above it never name one another upwards.
#pragma once

#include "platform/platform.h"

namespace fdu {

// Every subsystem made known to the main menu and start-up, then the
// program itself.
[[noreturn]] void FieldDiagnostics(platform::Platform& pc);

// Places every component test that is built in the system test's table.
void RegisterComponentTests();

}  // namespace fdu
