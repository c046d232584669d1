// The commands of the disk test menu that set the test up: D (drives and
// data pattern), T (diskette media type), P (hard disk range), B (tracks to
// skip) and I (clear counts, history or drives).
#pragma once

#include "disktest/disk_output.h"

namespace fdu {

// False when the menu is not to be drawn afterwards (D U).
bool DriveCommand(const TypedLine& line);
void MediaTypeCommand();
void HardDiskRangeCommand();
void EnterBadTracks();
void InitCommand(const TypedLine& line);

}  // namespace fdu
