// The whole utility as the application starts it. This is the one place
// that knows which subsystems make up the program: the ground floor
// (console/) and the subsystems above it never name one another upwards.
#pragma once

#include "platform/platform.h"

namespace fdu {

// One run of the program on `pc`: its records made fresh, the program
// composed, then start-up.
[[noreturn]] void FieldDiagnostics(platform::Platform& pc);

// Makes every subsystem known to the main menu and start-up of the current
// run, and places the component tests in the system test's table.
void ComposeProgram();

// Places every component test that is built in the system test's table.
void RegisterComponentTests();

}  // namespace fdu
