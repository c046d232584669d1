// What the hard disk preparation keeps: the selected drive (cleared each
// time the menu is entered), the interleave factor and the drive's limits
// (kept for the whole run).
#pragma once

#include <cstdint>

#include "hdprep/interleave.h"
#include "hdprep/track_entry.h"

namespace fdu::hdprep {

// The drive codes the selection is held in.
inline constexpr uint8_t kDriveCodeC = 4;
inline constexpr uint8_t kDriveCodeD = 5;
inline constexpr uint8_t kNoDrive = 0;

struct PrepSession {
  uint8_t SelectedDrive = kNoDrive;  // kDriveCodeC, kDriveCodeD or kNoDrive
  char DriveLetter = 'C';
  uint8_t InterleaveFactor = kDefaultInterleave;
  ::fdu::hdprep::DriveGeometry DriveGeometry;
};

PrepSession& Session();

// The selected drive as the BIOS numbers it (80h for C, 81h for D) and as
// an index (0, 1). Only while a drive is selected.
uint8_t BiosDriveNumber();
uint8_t DriveIndex();

}  // namespace fdu::hdprep
