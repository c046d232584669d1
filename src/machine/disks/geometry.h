// The shape of a disk: cylinders, heads and sectors per track, and where a
// sector lies in a raw flat image (cylinder-head-sector order, the format
// every emulator reads).
#pragma once

#include <cstdint>

namespace machine {

constexpr uint32_t kSectorSize = 512;

struct DiskGeometry {
  uint16_t cylinders = 0;
  uint8_t heads = 0;
  uint8_t sectors = 0;  // per track

  constexpr uint64_t SectorCount() const {
    return static_cast<uint64_t>(cylinders) * heads * sectors;
  }
  constexpr uint64_t Bytes() const { return SectorCount() * kSectorSize; }
  constexpr bool Holds(uint16_t cylinder, uint8_t head, uint8_t sector) const {
    return cylinder < cylinders && head < heads && sector >= 1 && sector <= sectors;
  }
  // Index of a sector (sector numbers start at 1) in the image.
  constexpr uint64_t Index(uint16_t cylinder, uint8_t head, uint8_t sector) const {
    return (static_cast<uint64_t>(cylinder) * heads + head) * sectors + (sector - 1);
  }
  friend constexpr bool operator==(const DiskGeometry&, const DiskGeometry&) = default;
};

}  // namespace machine
