// The lines of the equipment check as data alone: the check prints them,
// and the host's service report lists what POST found in the same words,
// read from outside the machine, without linking the utility.
#pragma once

#include <array>
#include <string_view>

namespace fdu::equipment_items {

// After "(" and a five-column size: the two memory lines.
inline constexpr std::string_view kOnBoardMemory = "k)  -  On Board Memory";
inline constexpr std::string_view kExpansionMemory = "k)  -  Expansion Memory";
// After "(" and one hexadecimal digit: the counted items, rows 7 to 15.
inline constexpr std::string_view kCountSeparator = ")  -  ";
enum CountedItem : size_t {
  kMonochromeAdapter,
  kGraphicsAdapter,
  kDisketteDrives,
  kHardDiskDrives,
  kParallelPorts,
  kSerialPorts,
  kMathCoprocessor,
  kLcdPanel,
  kMultiportAdapters,
  kCountedItems,
};
inline constexpr std::array<std::string_view, kCountedItems> kCounted = {
    "Monochrome Display Adapter", "Graphics Display Adapter", "Diskette Drives",
    "Hard Disk Drives",           "Parallel Ports",           "Serial Ports",
    "Math Coprocessor",           "LCD Panel",                "Multiport Adapters",
};
inline constexpr std::string_view kHeading = "Equipment Installed";

}  // namespace fdu::equipment_items
