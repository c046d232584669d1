// Links the system test into the program: the main menu's Test System and
// Display Errors keys, start-up's choice of test entries, and the component
// tests built so far.
#pragma once

namespace fdu {

// Called once before Startup.
void RegisterSystemTest();

}  // namespace fdu
