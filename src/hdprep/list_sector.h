// Sector 0 of the selected drive as both bad track operations start: the
// drive's limits asked for, the drive reset and recalibrated, the sector
// read and its list checked, with the screens for a drive that cannot be
// read and a sector that holds no list.
#pragma once

#include <optional>

#include "hdprep/bad_track_list.h"

namespace fdu::hdprep {

struct ListSector {
  SectorBytes bytes;  // as read
  BadTrackList list;  // the disk's list, in its order on the disk
};

// The common start of both operations. None when the operation is over
// (the user has seen why and pressed Esc).
std::optional<ListSector> OpenListSector();

// INT 13h AH=08h into the session's DriveGeometry; kept when the query fails.
void ReadDriveGeometry();

}  // namespace fdu::hdprep
