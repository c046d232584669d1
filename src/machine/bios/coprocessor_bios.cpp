/*
 * Passes a coprocessor error on to the NMI vector, and at power-on has FindCoprocessor probe the
 * chip so that PostCoprocessor can record the result.
 */
#include "machine/bios/coprocessor_bios.h"

#include "machine/bios/bda.h"
#include "machine/devices/i80287.h"

namespace machine {

namespace {
constexpr uint16_t kClearBusyPort = 0xF0;
constexpr uint16_t kMasterCommand = 0x20;
constexpr uint16_t kSlaveCommand = 0xA0;
constexpr uint8_t kEndOfInterrupt = 0x20;
// What the ROM's scratch words hold before the chip is asked to store.
constexpr uint16_t kNoAnswer = 0x5A5A;
constexpr uint16_t kControlCheckMask = 0x103F;
constexpr uint16_t kControlCheckValue = 0x003F;
}  // namespace

void CoprocessorBios::Int75(Regs&) {
  ports_.Out(kClearBusyPort, 0x00);
  // Both controllers get their end of interrupt before INT 02h, so a handler there that never
  // returns does not leave IRQ 13 in service.
  ports_.Out(kSlaveCommand, kEndOfInterrupt);
  ports_.Out(kMasterCommand, kEndOfInterrupt);
  Regs nmi;
  cpu_.Interrupt(Processor::kNmiVector, nmi);
}

bool FindCoprocessor(I80287* chip) {
  uint16_t status = kNoAnswer;
  uint16_t control = kNoAnswer;
  if (chip != nullptr) {
    chip->Fninit();
    status = chip->Fnstsw();
  }
  // Without a chip the low byte is still 5Ah, so the search ends here.
  if ((status & 0x00FF) != 0) return false;
  if (chip != nullptr) control = chip->Fnstcw();
  return (control & kControlCheckMask) == kControlCheckValue;
}

void PostCoprocessor(MemoryBus& mem, I80287* chip) {
  const uint32_t at = bda::kBase + bda::kEquipment;
  uint16_t word = static_cast<uint16_t>(mem.Read(at) | (mem.Read(at + 1) << 8));
  // The other equipment bits are kept: 0021h becomes 0023h with a chip, and 0023h becomes 0021h
  // without.
  word = FindCoprocessor(chip) ? (word | kEquipmentCoprocessor)
                               : (word & static_cast<uint16_t>(~kEquipmentCoprocessor));
  mem.Write(at, static_cast<uint8_t>(word & 0xFF));
  mem.Write(at + 1, static_cast<uint8_t>(word >> 8));
}

}  // namespace machine
