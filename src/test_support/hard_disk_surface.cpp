#include "test_support/hard_disk_surface.h"

#include "machine/disks/disk_media.h"
#include "machine/calls/machine_platform.h"
#include "machine/system/machine.h"

namespace fdu::test_support {

std::vector<uint8_t> HardDiskSectorOrder(platform::Platform& pc, int unit, uint16_t cylinder,
                                         uint8_t head) {
  auto* on_machine = dynamic_cast<machine::MachinePlatform*>(&pc);
  if (on_machine == nullptr) return {};
  const machine::DiskMedia* media = on_machine->machine().HardDiskMedia(unit);
  if (media == nullptr) return {};
  return media->SectorOrder(cylinder, head);
}

}  // namespace fdu::test_support
