// The program's built-in hard disk types 1-23 as data alone: the setup's
// table is built from it (disk_types.h), and the host's service report,
// which decodes the CMOS from outside the machine, reads the same
// geometries without linking the utility.
#pragma once

#include <cstdint>

namespace fdu {

inline constexpr uint8_t kBuiltInDiskTypes = 23;
inline constexpr uint8_t kBuiltInSectorsPerTrack = 17;

struct BuiltInDiskGeometry {
  uint16_t cylinders;  // 0: the type has no valid record (type 15)
  uint8_t heads;
  uint16_t precompensation;  // FFFFh: none
  uint16_t landing_zone;
};

// Megabytes of 512-byte sectors, the last cylinder not counted (it is the
// diagnostic cylinder). Geometries a BIOS list can describe go past what 16
// bits hold; those read as the largest value rather than wrapping to a
// small, wrong size.
constexpr uint16_t DiskCapacityMb(uint16_t cylinders, uint8_t heads, uint8_t sectors_per_track) {
  if (cylinders == 0) return 0;
  const uint32_t sectors = static_cast<uint32_t>(heads) * sectors_per_track * (cylinders - 1u);
  const uint32_t mb = sectors >> 11;  // 2048 sectors make a megabyte
  return static_cast<uint16_t>(mb < 0xFFFF ? mb : 0xFFFF);
}

// Types 1 to 23 in order.
inline constexpr BuiltInDiskGeometry kBuiltInDiskGeometry[kBuiltInDiskTypes] = {
    {306, 4, 128, 305},     {615, 4, 300, 615},    {615, 6, 300, 615},    {940, 8, 512, 940},
    {940, 6, 512, 940},     {615, 4, 0xFFFF, 615}, {462, 8, 256, 511},    {733, 5, 0xFFFF, 733},
    {900, 15, 0xFFFF, 901}, {820, 3, 0xFFFF, 820}, {855, 5, 0xFFFF, 855}, {855, 7, 0xFFFF, 855},
    {306, 8, 128, 319},     {733, 7, 0xFFFF, 733}, {0, 0, 0, 0},          {612, 4, 0, 663},
    {977, 5, 300, 977},     {977, 7, 0xFFFF, 977}, {1024, 7, 512, 1023},  {733, 5, 300, 732},
    {733, 7, 300, 733},     {733, 5, 300, 733},    {306, 4, 0, 336},
};

}  // namespace fdu
