/*
 * Finds the simulated machine behind a platform and asks it for the track's order; a platform with
 * no such machine gives an empty list.
 */
#include "test_support/hard_disk_surface.h"

#include "machine/system/machine.h"

namespace fdu::test_support {

std::vector<uint8_t> HardDiskSectorOrder(platform::Platform& pc, int unit, uint16_t cylinder,
                                         uint8_t head) {
  const machine::Machine* on_machine = machine::Machine::Of(pc);
  if (on_machine == nullptr) return {};
  return on_machine->HardDiskSectorOrder(unit, cylinder, head);
}

}  // namespace fdu::test_support
