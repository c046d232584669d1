// What the service report says of the machine, read from outside it: the
// equipment POST found, as the system test's equipment check lists it, and
// the configuration in the CMOS, as the setup screen shows it. The words are
// the utility's own (setup/setup_texts.h, systest/equipment_items.h, data
// alone); the values come from the machine's state, the BIOS data area and
// the CMOS bytes, and what the utility learns from the vendor BIOS at
// start-up is taken from the profile the BIOS answers from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/system/machine.h"
#include "machine/profile/profile.h"

namespace report {

// The machine after POST, as far as the equipment check can see.
struct Equipment {
  uint16_t base_kb = 0;      // INT 12h: the BIOS data area's word at 0040:0013h
  uint16_t extended_kb = 0;  // INT 15h AH=88h: what POST found, CMOS 30h-31h
  uint16_t equipment_word = 0;
  uint8_t hard_disks = 0;    // 0040:0075h
  bool monochrome_memory = false;
  bool colour_memory = false;
};
Equipment ReadEquipment(const machine::Machine& machine);

// The equipment check's lines, as its screen shows them from column 5 (the
// memory lines) and 10 (the counts): "(  640k)  -  On Board Memory",
// "(1)  -  Graphics Display Adapter"...
std::vector<std::string> EquipmentLines(const Equipment& equipment, const machine::Profile& profile);

// One field of the setup screen: its label and its value as drawn there.
struct SetupLine {
  std::string label;
  std::string value;
};
struct SetupView {
  std::vector<SetupLine> lines;
  std::vector<std::string> messages;  // what the setup screen says of the configuration
};
SetupView ReadSetupView(const std::array<uint8_t, 64>& cmos, const Equipment& equipment,
                        const machine::Profile& profile);

}  // namespace report
