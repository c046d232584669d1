#include "test_support/hard_disk_surface.h"

#include "machine/disks/disk_media.h"
#include "machine/machine.h"

namespace fdu::test_support {

std::vector<uint8_t> HardDiskSectorOrder(platform::Platform& pc, int unit, uint16_t cylinder,
                                         uint8_t head) {
  auto* m = dynamic_cast<machine::Machine*>(&pc);
  if (m == nullptr || m->HardDiskMedia(unit) == nullptr) return {};
  return m->HardDiskMedia(unit)->SectorOrder(cylinder, head);
}

}  // namespace fdu::test_support
