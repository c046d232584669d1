// The setup screen's key loop: the running clock while it waits, the command
// keys, typing into the fields that take it, and the save and leave
// confirmations.
#pragma once

namespace fdu {

// Main menu F1: draws the setup screen and runs its keys until the user
// goes back to the main menu (or saves, which restarts the machine).
void SystemSetup();
// The keys of a drawn setup screen; returns when the user leaves it.
void SetupKeyLoop();

}  // namespace fdu
