// The setup screen's form: the table of its thirteen fields, which of them
// the machine has, where they sit and how the highlight moves between them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fdu {

// Field numbers of SetupFieldTable.
enum SetupFieldNumber : uint8_t {
  kFieldMemory = 0,  // display only, never highlighted
  kFieldDisketteA,
  kFieldDisketteB,
  kFieldHardDiskC,
  kFieldHardDiskD,
  kFieldDisplay,
  kFieldDate,
  kFieldTime,
  kFieldSpeed,
  kFieldSpeedSwitch,
  kFieldFrontPanel,
  kFieldLcdPanel,
  kFieldKeyclick,
};
inline constexpr uint8_t kSetupFieldCount = 13;

struct SetupField {
  std::string_view label;
  uint8_t label_row;
  uint8_t label_column;
  uint8_t value_row;
  uint8_t value_column;
  uint8_t value_width;
  bool FieldShown;
  bool FieldHasChoices;
  bool FieldTyped;
  uint8_t typed_max;  // characters a typed entry may hold; 0 when not typed
};

using SetupFields = std::array<SetupField, kSetupFieldCount>;

// The movements of the highlight. The first six have a table each.
enum class Movement : uint8_t {
  kNext,      // Tab, Enter
  kPrevious,  // Shift-Tab
  kUp,
  kDown,
  kLeft,
  kRight,
  kFirst,  // Home, PgUp
  kLast,   // End, PgDn
};
inline constexpr size_t kNavigationTableCount = 6;
using NavigationTable = std::array<uint8_t, kSetupFieldCount>;

// The field table and the movement tables as ConfigureSetupFields left them.
const SetupFields& SetupFieldTable();
const NavigationTable& SetupNavigationTable(Movement movement);

// The highlighted field; kept between visits to the setup screen.
uint8_t& CurrentField();

// Shapes the form for the machine: hides the options it lacks, moves the
// front panel options left when the speed field is absent and mends the
// movement tables around them. Called once at each program start, so it
// starts from the full form and puts the highlight on drive A.
void ConfigureSetupFields(bool front_panel_present, bool speed_selectable, bool keyclick_available);

// The field a movement from `from` lands on; `from` when the tables lead
// nowhere shown.
uint8_t MovementTarget(uint8_t from, Movement movement);

// Redraws the old field plain and the target highlighted.
void MoveHighlight(Movement movement);

}  // namespace fdu
