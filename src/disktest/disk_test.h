// The floppy/hard disk test: its command menu, the command line and the
// commands that set the test up. Main menu F3.
#pragma once

namespace fdu {

// Returns to the main menu when Esc is pressed at the command prompt.
void DiskTest();

}  // namespace fdu
