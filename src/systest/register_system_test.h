// Links the system test into the program: the main menu's Test System and
// Display Errors keys and start-up's choice of test entries. The component
// tests register themselves into its table (program/component_tests.cpp).
#pragma once

namespace fdu {

// Called once per run, before Startup.
void RegisterSystemTest();

}  // namespace fdu
