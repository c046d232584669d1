#include "machine/bios/post_printers.h"

#include <array>

namespace machine {

namespace {

constexpr std::array<uint16_t, 3> kPrinterBases = {0x3BC, 0x378, 0x278};
// Both nibbles and alternate bits: an empty bus (FFh) or a dead latch (00h)
// does not read it back.
constexpr uint8_t kProbePattern = 0xAA;

}  // namespace

std::vector<uint16_t> FindPrinterPorts(PortBus& ports) {
  std::vector<uint16_t> found;
  for (uint16_t base : kPrinterBases) {
    ports.Out(base, kProbePattern);
    if (ports.In(base) == kProbePattern) found.push_back(base);
  }
  return found;
}

}  // namespace machine
