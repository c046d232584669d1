#include "setup/setup_choices.h"

#include <array>

#include "console/console_state.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "setup/disk_types.h"
#include "setup/setup_config.h"
#include "setup/setup_field_draw.h"
#include "setup/setup_fields.h"
#include "setup/typed_entry.h"

namespace fdu {

namespace {

constexpr std::string_view kNoPresets =
    "This field has no preset selections.  Type the information directly.";
constexpr std::string_view kInstallAdapter =
    "You must install a display adapter before setting this field.";
constexpr std::string_view kEgaInstalled = "An EGA card is installed in this system.";

// The last diskette code the choices offer: a 1.44 MB drive can be shown
// but not chosen.
constexpr uint8_t kLastDisketteChoice = kDiskette720K;

using AdapterTable = std::array<uint8_t, 8>;
// By old code. An EGA leaves only itself; a monochrome machine alternates
// between the adapter and the GDA in monochrome mode; a colour machine
// cycles the colour modes.
constexpr AdapterTable kPrevEga = {0, 0, 0, 0, 0, 0, 0, 0};
constexpr AdapterTable kPrevMonochrome = {3, 3, 3, 7, 3, 3, 3, 3};
constexpr AdapterTable kPrevColour = {1, 2, 5, 1, 1, 6, 1, 1};
constexpr AdapterTable kNextEga = {0, 0, 0, 0, 0, 0, 0, 0};
constexpr AdapterTable kNextMonochrome = {7, 7, 7, 7, 7, 7, 7, 3};
constexpr AdapterTable kNextColour = {6, 6, 1, 6, 6, 2, 5, 6};


void Toggle(uint8_t mask) { Config().SystemOptions ^= mask; }

}  // namespace

uint8_t NextHardDiskType(uint8_t type, Choice choice) {
  const int step = choice == Choice::kNext ? 1 : -1;
  // Type 0 always ends the walk, so it stops within one round.
  do {
    type = static_cast<uint8_t>(type + step);
  } while (type != 0 && FindDiskType(type) == nullptr);
  return type;
}

uint8_t NextDisketteType(uint8_t type, Choice choice) {
  if (choice == Choice::kNext) return type >= kLastDisketteChoice ? 0 : type + 1;
  // Stepping back is one code down from wherever the field stands, so a
  // foreign code from CMOS walks down through the codes below it.
  return type == 0 ? kLastDisketteChoice : type - 1;
}

uint8_t NextDisplayAdapter(uint8_t code, Choice choice, bool ega, bool monochrome) {
  const bool next = choice == Choice::kNext;
  const AdapterTable& table = ega          ? (next ? kNextEga : kPrevEga)
                              : monochrome ? (next ? kNextMonochrome : kPrevMonochrome)
                                           : (next ? kNextColour : kPrevColour);
  return table[code & 7];
}

void ApplyChoice(Choice choice) {
  const uint8_t field = CurrentField();
  SetupConfig& config = Config();
  switch (field) {
    case kFieldDisketteA:
      config.DisketteTypeA = NextDisketteType(config.DisketteTypeA, choice);
      break;
    case kFieldDisketteB:
      config.DisketteTypeB = NextDisketteType(config.DisketteTypeB, choice);
      break;
    case kFieldHardDiskC:
      config.HardDiskTypeC = NextHardDiskType(config.HardDiskTypeC, choice);
      break;
    case kFieldHardDiskD:
      config.HardDiskTypeD = NextHardDiskType(config.HardDiskTypeD, choice);
      break;
    case kFieldDisplay: {
      if (Console().TerminalMode) {
        ShowMessage(kInstallAdapter);
        return;
      }
      const bool monochrome =
          (Pc().bios().EquipmentWord() & kEquipmentVideoMask) == kEquipmentMonochrome;
      const uint8_t old_code = config.DisplayAdapter;
      config.DisplayAdapter =
          NextDisplayAdapter(old_code, choice, Console().OptionRomPresent, monochrome);
      DrawField(field, true);
      if (config.DisplayAdapter == old_code) ShowMessage(kEgaInstalled);
      return;
    }
    case kFieldDate:
    case kFieldTime:
      ShowMessage(kNoPresets);
      StartTyping();
      DrawField(field, true);
      SetCursor(SetupFieldTable()[field].value_row, SetupFieldTable()[field].value_column);
      RestoreCursorShape();
      return;
    case kFieldSpeed:
      Toggle(kOptionHighSpeed);
      break;
    case kFieldSpeedSwitch:
    case kFieldFrontPanel:
      Toggle(kOptionSwitchesOff);
      break;
    case kFieldLcdPanel:
      Toggle(kOptionLcdOff);
      break;
    case kFieldKeyclick:
      Toggle(kOptionKeyclickOn);
      break;
    default:
      return;
  }
  DrawField(field, true);
}

}  // namespace fdu
