// Links the hard disk preparation into the program: the main menu's F5.
#pragma once

namespace fdu {

// Call before Startup.
void RegisterHardDiskPreparation();

}  // namespace fdu
