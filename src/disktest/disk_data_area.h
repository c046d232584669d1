// Where the disk test keeps what the BIOS reads and writes: the two track
// buffers, the format tables and the two diskette parameter tables, in a
// data area of the program's own memory block.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace fdu {

inline constexpr uint16_t kTrackBufferBytes = 34 * 512;  // a track of the largest drive

struct DiskDataArea {
  platform::FarPtr ReadBuffer;
  platform::FarPtr WriteBuffer;
  platform::FarPtr FormatTable;        // 512 bytes: hard disk or diskette descriptors
  platform::FarPtr LowDensityTable;    // 11 bytes each
  platform::FarPtr HighDensityTable;
};

// Lays the area out in the program's block (from its PSP): on entry to the test.
void PlaceDataArea();
const DiskDataArea& DataArea();

}  // namespace fdu
