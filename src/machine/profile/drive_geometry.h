// The geometries of the drives a profile names: the hard disk types of the
// BIOS's table and the diskettes each diskette drive type takes. The
// profile reader checks its drives against them; the board makes the
// drives from them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "machine/disks/geometry.h"
#include "machine/profile/profile.h"

namespace machine {

// The hard disk types of the BIOS's table: the AT's types 1 to 23 (15 is
// reserved) and the vendor's own list of the profile, which takes
// precedence. None for a type the BIOS does not know.
std::optional<DiskGeometry> HardDiskGeometry(uint8_t type,
                                             std::span<const DiskTypeProfile> vendor_types);
// The diskettes a drive of this type takes, its own format first; empty for
// no drive.
std::vector<DiskGeometry> DisketteGeometries(DisketteType type);

}  // namespace machine
