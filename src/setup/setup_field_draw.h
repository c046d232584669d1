// Drawing the setup fields: labels and the value of each field as the setup
// record holds it.
#pragma once

#include <cstdint>
#include <string>

namespace fdu {

// Draws the value of `field`, in the highlight when `highlighted`. While the
// user types into the current field only the typed characters are drawn.
void DrawField(uint8_t field, bool highlighted);
// The label and value of every shown field, the current one highlighted.
void DrawFields();

// The texts the values are made of.
// The 3-column type number of a hard disk field.
std::string HardDiskTypeText(uint8_t type);
// What follows the type number: "Not installed" or the geometry.
std::string HardDiskDetailsText(uint8_t type);
// The 8-column speed for vendor speed codes `speed_codes` (AL of 0405h).
std::string SystemSpeedText(uint8_t speed_codes, bool high_speed);
// The display field's 37 columns (the terminal text on a terminal console).
std::string DisplayFieldText(uint8_t adapter_code, bool terminal);

}  // namespace fdu
