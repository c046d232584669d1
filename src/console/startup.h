// The program entry and its exit.
#pragma once

#include "platform/platform.h"

namespace fdu {

// With the current records (console/program_records.h): checks the model, learns what
// the machine has, sets up the display and enters the main menu. The run
// ends through DOS exit or a restart, never by returning.
[[noreturn]] void Startup();
// The main menu's Exit: clears the screen, puts the cursor shape back and
// returns to DOS, or restarts the machine when that was asked for.
[[noreturn]] void ExitProgram();

}  // namespace fdu
