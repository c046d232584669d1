/*
 * Paints the setup form from the field table and the setup record. DrawFields walks the shown
 * fields and hands each to DrawField, which draws the memory figures, the characters being typed
 * or the text ValueText builds. Nothing drawn is remembered: values are read again from Config()
 * and Typed() on each draw, so a changed setting appears only once its field is redrawn.
 */
#include "setup/setup_field_draw.h"

#include <array>

#include "console/console_state.h"
#include "console/format.h"
#include "console/pc.h"
#include "console/print.h"
#include "console/vendor_calls.h"
#include "setup/disk_types.h"
#include "setup/setup_clock_tick.h"
#include "setup/setup_config.h"
#include "setup/setup_fields.h"
#include "setup/setup_numbers.h"
#include "setup/setup_texts.h"
#include "setup/typed_entry.h"

namespace fdu {

namespace {

using setup_texts::kNoAdapterInstalled;
using setup_texts::kOff;
using setup_texts::kOn;
// The terminal text takes the place of an adapter text in the same cells, so a shorter one would
// leave old characters behind.
static_assert(kNoAdapterInstalled.size() == kDisplayAdapterTextWidth);

// Base memory has no position in the field table, whose memory entry places only the expansion
// figure, at row 4, column 64.
constexpr uint8_t kStandardMemoryRow = 4;
constexpr uint8_t kStandardMemoryColumn = 23;
constexpr uint8_t kKbytesColumn = 70;

std::string_view OnOff(bool on) { return on ? kOn : kOff; }

// The value text of a field that is not being typed into.
std::string ValueText(uint8_t field) {
  const SetupConfig& config = Config();
  const uint8_t options = config.SystemOptions;
  switch (field) {
    case kFieldDisketteA:
      return std::string(DisketteTypeText(config.DisketteTypeA));
    case kFieldDisketteB:
      return std::string(DisketteTypeText(config.DisketteTypeB));
    case kFieldHardDiskC:
      return HardDiskTypeText(config.HardDiskTypeC);
    case kFieldHardDiskD:
      return HardDiskTypeText(config.HardDiskTypeD);
    case kFieldDisplay:
      return DisplayFieldText(config.DisplayAdapter, Console().TerminalMode);
    case kFieldDate:
      return SetupDateText();
    case kFieldTime:
      return SetupTimeText();
    case kFieldSpeed:
      // The BIOS supplies the codes for both speeds; the option bit only picks which of the two is
      // named.
      return SystemSpeedText(VendorBiosServices(kVendorSpeedCodes).al(),
                             (options & kOptionHighSpeed) != 0);
    // Both fields show the same bit, and here a set bit means Off, as it does for the LCD panel;
    // keyclick is the other way round. With the default options 0x81 the switch, panel and LCD
    // fields read On and keyclick reads Off.
    case kFieldSpeedSwitch:
    case kFieldFrontPanel:
      return std::string(OnOff((options & kOptionSwitchesOff) == 0));
    case kFieldLcdPanel:
      return std::string(OnOff((options & kOptionLcdOff) == 0));
    case kFieldKeyclick:
      return std::string(OnOff((options & kOptionKeyclickOn) != 0));
    default:
      return {};
  }
}

void DrawMemoryValues() {
  const SetupConfig& config = Config();
  const SetupField& field = SetupFieldTable()[kFieldMemory];
  PrintPlaced(
      {kStandardMemoryRow, kStandardMemoryColumn, kPalBody, DecimalField(config.BaseMemoryKb)});
  PrintPlaced(
      {field.value_row, field.value_column, kPalBody, DecimalField(config.ExpansionMemoryKb)});
}

// The typed characters go to the screen cell by cell as they are: a typed
// byte must never act as a cursor or palette code.
void DrawTypedArea(const SetupField& field, uint8_t palette_index) {
  platform::Video& video = Pc().video();
  const uint8_t attribute = PaletteAttribute(palette_index);
  const TypedEntry& typed = Typed();
  // Runs over typed_max cells, not just those filled so far, and sets the cursor for each. A hard
  // disk entry therefore covers columns 31 to 33.
  for (uint8_t k = 0; k < field.typed_max; ++k) {
    SetCursor(field.value_row, static_cast<uint8_t>(field.value_column + k));
    video.WriteCharAttr(typed.Shown(k), attribute, 1);
  }
}

}  // namespace

// DecimalField pads to five columns. A byte needs at most three digits, so dropping the first two
// loses only blanks: 23 becomes "   23", then " 23".
std::string HardDiskTypeText(uint8_t type) { return DecimalField(type).substr(2); }

// The texts without geometry are padded to at least the 45 columns of the geometry line, so
// stepping from a known type to 0 or to an unknown one wipes the old figures.
std::string HardDiskDetailsText(uint8_t type) {
  if (type == 0) return std::string(9, ' ') + std::string(setup_texts::kNotInstalled) + std::string(24, ' ');
  const DiskParameterRecord* record = FindDiskType(type);
  // A type CMOS holds but no table knows has no geometry to show.
  if (record == nullptr) return std::string(45, ' ');
  const DiskParameterRecord geometry = *record;
  return std::string(3, ' ') + DecimalField(DiskCapacityMb(geometry)) + std::string(setup_texts::kMbytes) +
         DecimalField(geometry.Cylinders) + std::string(setup_texts::kHeads) +
         DecimalField(geometry.Heads).substr(2);
}

std::string SystemSpeedText(uint8_t speed_codes, bool high_speed) {
  return std::string(setup_texts::SpeedText(speed_codes, high_speed));
}

// On a terminal the adapter code is ignored, whatever the record holds.
std::string DisplayFieldText(uint8_t adapter_code, bool terminal) {
  return std::string(terminal ? kNoAdapterInstalled : DisplayAdapterText(adapter_code));
}

// The range check comes before the table is indexed. The memory field leaves early, so
// `highlighted` has no effect on it.
void DrawField(uint8_t field, bool highlighted) {
  if (field >= kSetupFieldCount) return;
  if (field == kFieldMemory) {
    DrawMemoryValues();
    return;
  }
  const SetupField& entry = SetupFieldTable()[field];
  const uint8_t palette_index = highlighted ? kPalSelected : kPalValue;
  // A plain draw also blanks the cell just left of the value; a highlighted draw leaves that cell
  // alone.
  if (!highlighted) {
    PrintPlaced({entry.value_row, static_cast<uint8_t>(entry.value_column - 1), kPalBody, " "});
  }
  // Typing is one flag for the whole screen, so the field must also be the current one. Returning
  // here leaves the hard disk details as last drawn until typing ends.
  if (SetupFlags().Typing && CurrentField() == field && entry.FieldTyped) {
    DrawTypedArea(entry, palette_index);
    return;
  }
  PrintPlaced({entry.value_row, entry.value_column, palette_index, ValueText(field)});
  if (field == kFieldHardDiskC || field == kFieldHardDiskD) {
    // The details start right after the three-column number, at 31 + 3 = 34, and keep the body
    // colour, so the highlight covers the number alone.
    const uint8_t type = field == kFieldHardDiskC ? Config().HardDiskTypeC : Config().HardDiskTypeD;
    PrintPlaced({entry.value_row, static_cast<uint8_t>(entry.value_column + entry.value_width),
                 kPalBody, HardDiskDetailsText(type)});
  }
}

void DrawFields() {
  const SetupFields& fields = SetupFieldTable();
  for (uint8_t field = 0; field < kSetupFieldCount; ++field) {
    const SetupField& entry = fields[field];
    // Labels must be skipped along with values: the speed switch and front panel fields both have
    // their label at row 17, column 31, and would overwrite each other.
    if (!entry.FieldShown) continue;
    PrintPlaced({entry.label_row, entry.label_column, kPalBody, entry.label});
    if (field == kFieldMemory) PrintPlaced({entry.label_row, kKbytesColumn, kPalBody, setup_texts::kKbytes});
    DrawField(field, field == CurrentField());
  }
}

}  // namespace fdu
