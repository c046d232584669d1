// Hard disk types: type number to drive geometry. The machine's BIOS may
// supply its own directory of types (vendor function 0407h); otherwise the
// program's built-in table serves.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "setup/disk_type_table.h"

namespace fdu {

// The PC/AT fixed disk parameter record, 16 bytes, little-endian words.
inline constexpr size_t kDiskParameterRecordSize = 16;
inline constexpr uint16_t kNoPrecompensation = 0xFFFF;

struct DiskParameterRecord {
  uint16_t Cylinders = 0;  // 0 = no geometry: the type is not valid
  uint8_t Heads = 0;
  uint16_t ReducedWriteCylinder = 0;
  uint16_t PrecompCylinder = 0;  // kNoPrecompensation = none
  uint8_t MaxEccBurst = 0;
  uint8_t Control = 0;  // 08h with more than 8 heads
  std::array<uint8_t, 3> Timeouts{};
  uint16_t LandingZone = 0;
  uint8_t SectorsPerTrack = 0;
  uint8_t Reserved = 0;

  static DiskParameterRecord FromBytes(std::span<const uint8_t, kDiskParameterRecordSize> bytes);
  std::array<uint8_t, kDiskParameterRecordSize> ToBytes() const;
};

// The built-in table in the machine's own layout: a directory of 4-byte runs
// (first type, last type, offset of the first record) ending with first type
// 0, then the records. One run, types 1-23; type 15 is all zero.
inline constexpr size_t kDiskTypeDirectoryEntrySize = 4;
inline constexpr size_t kDiskTypeTableSize =
    2 * kDiskTypeDirectoryEntrySize + kBuiltInDiskTypes * kDiskParameterRecordSize;
extern const std::array<uint8_t, kDiskTypeTableSize> DiskTypeTable;

// The record of `type`, or nullptr when the type has none (or its cylinder
// count is 0). Type 0 is never found. Asks the BIOS for its directory on every
// call. The record is valid until the next call.
const DiskParameterRecord* FindDiskType(uint8_t type);

// Megabytes of 512-byte sectors, the last cylinder not counted.
uint16_t DiskCapacityMb(const DiskParameterRecord& record);

}  // namespace fdu
