// What a hard disk's surface holds beyond its image: the sector order each
// format laid down, for tests of the preparation's interleave. Call in the
// `after` of MachineFixture::Run, with the machine the run was on.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace fdu::test_support {

// The sector numbers of the track in the order they pass the head; empty
// without the drive.
std::vector<uint8_t> HardDiskSectorOrder(platform::Platform& pc, int unit, uint16_t cylinder,
                                         uint8_t head);

}  // namespace fdu::test_support
