/*
 * Maps fixed disk type numbers and diskette drive types to cylinders, heads and sectors, using
 * constant tables and the caller's vendor list and keeping no state.
 */
#include "machine/profile/drive_geometry.h"

#include <iterator>

namespace machine {

namespace {

constexpr uint8_t kSectorsPerTrack = 17;

struct AtType {
  uint16_t cylinders;
  uint8_t heads;
};
// The AT BIOS's fixed disk types 1 to 23; type 15 is reserved.
constexpr AtType kAtTypes[] = {
    {306, 4}, {615, 4}, {615, 6}, {940, 8}, {940, 6},  {615, 4}, {462, 8},  {733, 5},
    {900, 15}, {820, 3}, {855, 5}, {855, 7}, {306, 8}, {733, 7}, {0, 0},    {612, 4},
    {977, 5}, {977, 7}, {1024, 7}, {733, 5}, {733, 7}, {733, 5}, {306, 4},
};

}  // namespace

std::optional<DiskGeometry> HardDiskGeometry(uint8_t type,
                                             std::span<const DiskTypeProfile> vendor_types) {
  // The first match wins and is returned as it stands, even for type 15 or a number above 23.
  for (const DiskTypeProfile& t : vendor_types) {
    if (t.type == type) return DiskGeometry{t.cylinders, t.heads, t.sectors};
  }
  // Type 0 must be ruled out before type - 1 is used as an index. Type 2 reads {615, 4}; type 15
  // has zero cylinders and ends as nullopt.
  if (type >= 1 && type <= std::size(kAtTypes) && kAtTypes[type - 1].cylinders != 0) {
    return DiskGeometry{kAtTypes[type - 1].cylinders, kAtTypes[type - 1].heads, kSectorsPerTrack};
  }
  return std::nullopt;
}

std::vector<DiskGeometry> DisketteGeometries(DisketteType type) {
  switch (type) {
    case DisketteType::k360K:
      return {{40, 2, 9}};
    case DisketteType::k1200K:
      return {{80, 2, 15}, {40, 2, 9}};
    case DisketteType::k720K:
      return {{80, 2, 9}};
    case DisketteType::k1440K:
      return {{80, 2, 18}, {80, 2, 9}};
    case DisketteType::kNone:
      break;
  }
  return {};
}

}  // namespace machine
