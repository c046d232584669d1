/*
 * Copies a block of memory through the BIOS, which takes its source and target from a descriptor
 * table in the program's memory. BiosBlockMove clears the table, fills in the two descriptors,
 * starts the move and turns the carry flag into its result. WindowAddress forms an address for
 * callers and uses no state.
 */
#include "systest/bios_block_move.h"

#include <span>
#include <string_view>

#include "console/pc.h"
#include "console/pc_codes.h"
#include "systest/program_data.h"

namespace fdu {

namespace {

// Offsets in the descriptor table of the move.
constexpr uint16_t kSourceDescriptor = 0x10;
constexpr uint16_t kTargetDescriptor = 0x18;

// Values are stored low byte first: a base of 0x0D1234 becomes 34, 12, 0D at offsets 2 to 4.
void PutDescriptor(uint16_t at, uint32_t base, uint16_t limit) {
  platform::Memory& memory = Pc().memory();
  const platform::FarPtr table = BlockMoveTableAddress();
  auto put = [&](uint16_t offset, uint8_t value) {
    memory.WriteByte({table.segment, static_cast<uint16_t>(table.offset + at + offset)}, value);
  };
  put(0, static_cast<uint8_t>(limit & 0xFF));
  put(1, static_cast<uint8_t>(limit >> 8));
  put(2, static_cast<uint8_t>(base & 0xFF));
  put(3, static_cast<uint8_t>((base >> 8) & 0xFF));
  put(4, static_cast<uint8_t>((base >> 16) & 0xFF));
  put(5, kDataSegmentAccess);
}

void ClearTable() {
  const platform::FarPtr table = BlockMoveTableAddress();
  for (uint16_t i = 0; i < kBlockMoveTableSize; ++i) {
    Pc().memory().WriteByte({table.segment, static_cast<uint16_t>(table.offset + i)}, 0);
  }
}

}  // namespace

uint32_t WindowAddress(uint32_t base, uint16_t offset) {
  // The cast drops the carry, so the address wraps within its 64 KB bank: 0x0DFFFF + 1 gives
  // 0x0D0000, not 0x0E0000.
  return (base & 0xFF0000) | static_cast<uint16_t>((base & 0xFFFF) + offset);
}

bool BiosBlockMove(uint32_t source, uint32_t target, uint16_t byte_count) {
  static constexpr std::string_view kError = "\r\n-EXTENDED MEMORY TRANSFER ERROR!!!!!!!$";
  // Every move uses the same table, so what the previous one left must go before the descriptors
  // are written.
  ClearTable();
  PutDescriptor(kSourceDescriptor, source, byte_count);
  PutDescriptor(kTargetDescriptor, target, byte_count);
  // The BIOS counts in words: 1024 bytes are passed as 512, and an odd last byte would not be
  // moved.
  const platform::BlockMoveResult result =
      Pc().bios().BlockMove(BlockMoveTableAddress(), static_cast<uint16_t>(byte_count / 2));
  if (result.carry) {
    Pc().dos().WriteString(
        std::span(reinterpret_cast<const uint8_t*>(kError.data()), kError.size()));
  }
  return !result.carry;
}

}  // namespace fdu
