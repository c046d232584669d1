// Links the disk test into the program: the main menu's F3.
#pragma once

namespace fdu {

// Call before Startup.
void RegisterDiskTest();

}  // namespace fdu
