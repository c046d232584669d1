// "Prev Choice" and "Next Choice": what each field steps to.
#pragma once

#include <cstdint>

namespace fdu {

enum class Choice : uint8_t { kPrevious, kNext };

// Changes the current field's value one choice back or on and redraws it
// highlighted; the date and time fields start typing instead.
void ApplyChoice(Choice choice);

// The hard disk type one choice away from `type`: only types with a record,
// and 0 ("Not installed") between the highest and the lowest.
uint8_t NextHardDiskType(uint8_t type, Choice choice);
// The diskette type one choice away; the choices are codes 0-3 only.
uint8_t NextDisketteType(uint8_t type, Choice choice);
// The display adapter one choice away, on a machine with an option ROM
// (`ega`), else with a monochrome adapter (`monochrome`), else colour.
uint8_t NextDisplayAdapter(uint8_t code, Choice choice, bool ega, bool monochrome);

}  // namespace fdu
