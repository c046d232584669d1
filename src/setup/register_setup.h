// Links the setup screen into the program: start-up shapes its fields, the
// main menu's F1 opens it.
#pragma once

namespace fdu {

// Fills StartupHooks::configure_setup_fields and
// MainMenuHandlers::system_setup, and registers the setup record's own
// start-up hook, in the current run. Call before Startup.
void RegisterSetupScreen();

}  // namespace fdu
