/*
 * Finds a numbered part by searching the profile in a fixed order, whatever order its entries are
 * in; a number with no part behind it gives none.
 */
#include "hunt/machine_parts.h"

#include <algorithm>
#include <vector>

#include "machine/profile/drive_geometry.h"

namespace hunt {

namespace {

// The outer loop over bases sets the numbering, and absent ports leave no gap: with entries 3E8h,
// 2F8h in that order, COM1 is index 1 and COM2 index 0.
template <class Entries>
std::optional<size_t> NthFound(const Entries& entries, std::initializer_list<uint16_t> bases,
                               int n) {
  int found = 0;
  for (uint16_t base : bases) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].base == base && ++found == n) return i;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<size_t> SerialEntryOf(const machine::Profile& p, int com) {
  return NthFound(p.serial, {0x3F8, 0x2F8, 0x3E8, 0x2E8}, com);
}

std::optional<size_t> ParallelEntryOf(const machine::Profile& p, int lpt) {
  return NthFound(p.parallel, {0x3BC, 0x378, 0x278}, lpt);
}

std::optional<size_t> MultiportEntryOf(const machine::Profile& p, int board) {
  // Indexes are sorted instead of the entries, so the result still points into p.multiport.
  std::vector<size_t> order(p.multiport.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return p.multiport[a].bank < p.multiport[b].bank; });
  if (board < 1 || static_cast<size_t>(board) > order.size()) return std::nullopt;
  return order[static_cast<size_t>(board - 1)];
}

std::optional<machine::DiskGeometry> HardDiskOf(const machine::Profile& p, int unit) {
  const uint8_t type = unit == 0 ? p.hard_disk_c : p.hard_disk_d;
  // Type 0 stands for no drive.
  if (type == 0) return std::nullopt;
  return machine::HardDiskGeometry(type, p.vendor_disk_types);
}

}  // namespace hunt
