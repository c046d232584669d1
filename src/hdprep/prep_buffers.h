// Where the preparation keeps the sectors the BIOS reads and writes: the
// sector 0 image, the copy that is written, the sector as it was read (to
// check a failed write against) and the format descriptors, in the
// program's own memory block.
#pragma once

#include <cstdint>
#include <span>

#include "hdprep/bad_track_list.h"
#include "platform/types.h"

namespace fdu::hdprep {

struct PrepBuffers {
  platform::FarPtr SectorImage;
  platform::FarPtr WriteBuffer;
  platform::FarPtr FormatBuffer;
};

// Lays the buffers out in the program's block (from its PSP).
const PrepBuffers& PlacePrepBuffers();

// 512 bytes between the program's memory and the host side.
SectorBytes LoadSector(platform::FarPtr at);
void PutSector(platform::FarPtr at, std::span<const uint8_t, kDiskSectorBytes> bytes);

}  // namespace fdu::hdprep
