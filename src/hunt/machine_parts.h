// How a technician numbers the parts of which a machine has several: COM
// and LPT ports in the order the BIOS finds them, multiport boards in the
// order the equipment check's scan meets their banks, the hard disks' shape
// from their types. The hunt names parts by these, the profile by entries.
#pragma once

#include <optional>

#include "machine/disks/geometry.h"
#include "machine/profile/profile.h"

namespace hunt {

// The profile's serial entry that is COMn (1-based), as POST numbers the
// ports it finds at 3F8h, 2F8h, 3E8h and 2E8h; none when there is no COMn.
std::optional<size_t> SerialEntryOf(const machine::Profile& p, int com);
// The parallel entry that is LPTn: 3BCh, 378h, 278h in that order.
std::optional<size_t> ParallelEntryOf(const machine::Profile& p, int lpt);
// The multiport entry that is board n, the scan going up through the banks.
std::optional<size_t> MultiportEntryOf(const machine::Profile& p, int board);
// Hard disk C (unit 0) or D (1): its shape, none without the drive.
std::optional<machine::DiskGeometry> HardDiskOf(const machine::Profile& p, int unit);

}  // namespace hunt
