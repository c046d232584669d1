/*
 * Turns raw machine state into the words of two of the utility's screens. ReadEquipment copies
 * what it needs from memory and CMOS into an Equipment; EquipmentLines and ReadSetupView then work
 * from that copy, the CMOS bytes and the profile, with no machine at hand. Both ask Vendor which
 * optional parts the utility would have noticed, which keeps the two views in step. Values are
 * matched to the shared screen texts by index.
 */
#include "report/machine_facts.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "setup/disk_type_table.h"
#include "setup/setup_texts.h"
#include "systest/equipment_items.h"

namespace report {

namespace {

namespace texts = fdu::setup_texts;
namespace items = fdu::equipment_items;

constexpr uint32_t kBda = 0x400;
constexpr uint32_t kEquipmentWord = kBda + 0x10;
constexpr uint32_t kBaseMemoryKb = kBda + 0x13;
constexpr uint32_t kHardDiskCount = kBda + 0x75;
constexpr uint32_t kMonochromeMemory = 0xB0000;
constexpr uint32_t kColourMemory = 0xB8000;
constexpr uint8_t kMaxMultiportBoards = 12;  // the scan's table holds no more

// CMOS registers.
constexpr uint8_t kSeconds = 0x00, kMinutes = 0x02, kHours = 0x04, kDay = 0x07, kMonth = 0x08,
                  kYear = 0x09;
constexpr uint8_t kDiagnostic = 0x0E;
constexpr uint8_t kDisketteTypes = 0x10;
// One byte holds both types, the first disk in the high half; a half of 0Fh means the type itself
// is in register 19h or 1Ah.
constexpr uint8_t kHardDiskTypes = 0x12;
constexpr uint8_t kEquipmentByte = 0x14;
constexpr uint8_t kHardDiskTypeC = 0x19;
constexpr uint8_t kHardDiskTypeD = 0x1A;
constexpr uint8_t kFoundExtendedLow = 0x30;
constexpr uint8_t kSystemOptions = 0x3F;
constexpr uint8_t kConfigInvalid = 0xC0;
constexpr uint8_t kMemorySizeDiffers = 0x10;

// SystemOptionsByte bits and the factory defaults (LoadDefaultConfig).
constexpr uint8_t kHighSpeed = 0x01, kSwitchesOff = 0x02, kKeyclickOn = 0x04, kLcdOff = 0x20,
                  kGda = 0x80;
// High speed and kGda set, the rest clear: switches and LCD on, since their bits mean off, and
// keyclick off.
constexpr uint8_t kDefaultOptions = 0x81;

// What the vendor BIOS answers the utility at start-up, from the profile it
// answers from: the calls leave AX as it was on a BIOS without them, which
// the utility reads as no front panel, a selectable speed (AL = 04h) and
// speed codes 05h.
struct VendorFacts {
  bool front_panel = false;
  bool speed_selectable = false;
  bool keyclick = false;
  bool terminal = false;
  uint8_t speed_codes = 0x05;
};

// Without the extensions only the speed counts as selectable; the other flags stay false whatever
// the profile sets, so a front panel or terminal console in such a profile does not show.
VendorFacts Vendor(const machine::Profile& p) {
  VendorFacts f;
  if (!p.vendor_extensions) {
    f.speed_selectable = true;
    return f;
  }
  f.front_panel = p.front_panel;
  f.speed_selectable = p.speed_selectable;
  if (p.speed_selectable) f.speed_codes = p.speed_codes;
  // The keyclick probe sees the switch only where it reaches the data byte.
  f.keyclick = p.keyclick && p.keyclick_follows_bios_bit;
  f.terminal = p.console == machine::ConsoleType::kTerminal;
  return f;
}

// Pads with blanks on the left to at least `width`: 640 in 5 gives two blanks and 640. A longer
// number is not cut.
std::string Field(unsigned value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*u", width, value);
  return text;
}

// 59h gives 59. Digits above 9 are not refused: FFh gives 165, which still fits the byte and is
// left to the caller's range check.
uint8_t FromBcd(uint8_t v) { return static_cast<uint8_t>(10 * (v >> 4) + (v & 0x0F)); }

// The geometry the setup shows for a type: the BIOS's own list where it
// gives one (vendor function 0407h), else the program's built-in table.
struct Geometry {
  uint16_t cylinders;
  uint8_t heads;
  uint8_t sectors;
};
// Empty for type 0 and for a type with no geometry. A vendor list, once present, replaces the
// built-in table altogether: a type missing from it does not fall back.
std::optional<Geometry> DiskType(uint8_t type, const machine::Profile& p) {
  if (type == 0) return std::nullopt;
  if (p.vendor_extensions && !p.vendor_disk_types.empty()) {
    for (const machine::DiskTypeProfile& t : p.vendor_disk_types) {
      if (t.type == type && t.cylinders != 0) return Geometry{t.cylinders, t.heads, t.sectors};
    }
    return std::nullopt;
  }
  // Types count from 1, so this bound and the test for 0 above keep the index type - 1 inside the
  // table.
  if (type > fdu::kBuiltInDiskTypes) return std::nullopt;
  const fdu::BuiltInDiskGeometry& g = fdu::kBuiltInDiskGeometry[type - 1];
  if (g.cylinders == 0) return std::nullopt;
  return Geometry{g.cylinders, g.heads, fdu::kBuiltInSectorsPerTrack};
}

// Type, capacity, cylinders and heads in fixed columns; a type without a known geometry shows its
// number alone. The caller trims the ends only, so the blanks between the columns stay.
std::string HardDiskValue(uint8_t type, const machine::Profile& p) {
  std::string value = Field(type, 3);
  if (type == 0) return value + std::string(9, ' ') + std::string(texts::kNotInstalled);
  const std::optional<Geometry> g = DiskType(type, p);
  if (!g) return value;
  const unsigned mb = fdu::DiskCapacityMb(g->cylinders, g->heads, g->sectors);
  return value + "   " + Field(mb, 5) + std::string(texts::kMbytes) + Field(g->cylinders, 5) +
         std::string(texts::kHeads) + Field(g->heads, 3);
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // Without this return substr would throw on npos when the text is empty or all blanks.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string OnOff(bool on) { return std::string(on ? texts::kOn : texts::kOff); }

}  // namespace

Equipment ReadEquipment(const machine::Machine& m) {
  Equipment e;
  e.base_kb = static_cast<uint16_t>(m.PeekMemory(kBaseMemoryKb) | m.PeekMemory(kBaseMemoryKb + 1) << 8);
  e.equipment_word =
      static_cast<uint16_t>(m.PeekMemory(kEquipmentWord) | m.PeekMemory(kEquipmentWord + 1) << 8);
  e.hard_disks = m.PeekMemory(kHardDiskCount);
  const std::array<uint8_t, 64> cmos = m.CmosBytes();
  e.extended_kb = static_cast<uint16_t>(cmos[kFoundExtendedLow] | cmos[kFoundExtendedLow + 1] << 8);
  e.monochrome_memory = m.RamAt(kMonochromeMemory);
  e.colour_memory = m.RamAt(kColourMemory);
  return e;
}

std::vector<std::string> EquipmentLines(const Equipment& e, const machine::Profile& p) {
  const uint16_t w = e.equipment_word;
  // Entry n is printed with text n of items::kCounted, so the order must match. An equipment word
  // of 4243h has 1 in bits 6-7, stored one less than the count, so 2 is shown; bits 14-15, bits
  // 9-11 and bit 1 give 1 each.
  const std::array<unsigned, items::kCountedItems> counts = {
      e.monochrome_memory ? 1u : 0u,
      e.colour_memory ? 1u : 0u,
      ((w >> 6) & 0x03u) + 1,
      e.hard_disks,
      (w >> 14) & 0x03u,
      (w >> 9) & 0x07u,
      (w >> 1) & 0x01u,
      Vendor(p).front_panel ? 1u : 0u,
      std::min<unsigned>(static_cast<unsigned>(p.multiport.size()), kMaxMultiportBoards),
  };
  std::vector<std::string> lines = {"(" + Field(e.base_kb, 5) + std::string(items::kOnBoardMemory),
                                    "(" + Field(e.extended_kb, 5) + std::string(items::kExpansionMemory)};
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t item = 0; item < items::kCountedItems; ++item) {
    // One hex digit a count, so 12 boards show as C; the mask keeps the index inside kHex when the
    // hard disk byte is larger than 15.
    lines.push_back("(" + std::string(1, kHex[counts[item] & 0x0F]) + std::string(items::kCountSeparator) +
                    std::string(items::kCounted[item]));
  }
  return lines;
}

SetupView ReadSetupView(const std::array<uint8_t, 64>& c, const Equipment& e, const machine::Profile& p) {
  SetupView view;
  const VendorFacts vendor = Vendor(p);
  const bool invalid = (c[kDiagnostic] & kConfigInvalid) != 0;
  // These values stand only when the configuration is invalid; the other branch overwrites all
  // six.
  uint8_t a = 2, b = 1, hd_c = 2, hd_d = 0, display = 0, options = kDefaultOptions;
  if (invalid) {
    // The setup loads its defaults, the display from what the machine has.
    const bool monochrome = ((e.equipment_word >> 4) & 3) == 3;
    display = monochrome ? 3 : p.option_rom ? 0 : 2;
    view.messages.emplace_back(texts::kConfigErased);
  } else {
    a = c[kDisketteTypes] >> 4;
    b = c[kDisketteTypes] & 0x0F;
    // F0h here with 47 in register 19h gives type 47 for the first disk and 0 for the second.
    hd_c = (c[kHardDiskTypes] >> 4) != 0x0F ? c[kHardDiskTypes] >> 4 : c[kHardDiskTypeC];
    hd_d = (c[kHardDiskTypes] & 0x0F) != 0x0F ? c[kHardDiskTypes] & 0x0F : c[kHardDiskTypeD];
    options = c[kSystemOptions];
    // Bits 4-5 choose 0 to 3 and kGda adds 4: 20h with options 81h gives 6.
    display = static_cast<uint8_t>(((c[kEquipmentByte] >> 4) & 3) + ((options & kGda) ? 4 : 0));
    if (c[kDiagnostic] & kMemorySizeDiffers) view.messages.emplace_back(texts::kMemorySizeChanged);
  }
  const auto& label = texts::kFieldLabels;
  auto add = [&](std::string_view l, std::string value) { view.lines.push_back({std::string(l), std::move(value)}); };
  add(texts::kStandardMemory, Trimmed(Field(e.base_kb, 5)) + " " + std::string(texts::kKbytes));
  add(label[0], Trimmed(Field(e.extended_kb, 5)) + " " + std::string(texts::kKbytes));
  add(label[1], Trimmed(texts::DisketteText(a)));
  add(label[2], Trimmed(texts::DisketteText(b)));
  add(label[3], Trimmed(HardDiskValue(hd_c, p)));
  add(label[4], Trimmed(HardDiskValue(hd_d, p)));
  add(label[5], Trimmed(vendor.terminal ? texts::kNoAdapterInstalled : texts::kDisplayAdapter[display & 7]));
  // The setup takes the clock's bytes as BCD, whatever they hold; a clock
  // that lost its power or holds a value out of range is replaced by the DOS
  // clock, which lives in the program's memory, not in the CMOS.
  auto clock = [&](uint8_t reg) { return FromBcd(c[reg]); };
  const bool in_range = clock(kYear) <= 99 && clock(kMonth) <= 12 && clock(kDay) <= 31 &&
                        clock(kHours) <= 23 && clock(kMinutes) <= 59 && clock(kSeconds) <= 59;
  // An invalid configuration gives up the clock too, even with its bytes in range.
  if (!invalid && in_range) {
    add(label[6], Trimmed(texts::ClockText(clock(kMonth), '/', clock(kDay), clock(kYear))));
    add(label[7], Trimmed(texts::ClockText(clock(kHours), ':', clock(kMinutes), clock(kSeconds))));
  } else {
    add(label[6], "(from the DOS clock)");
    add(label[7], "(from the DOS clock)");
  }
  if (vendor.speed_selectable) add(label[8], Trimmed(texts::SpeedText(vendor.speed_codes, options & kHighSpeed)));
  // The same kSwitchesOff bit goes under one label with a front panel and another without; with
  // neither a panel nor a selectable speed it gets no line. A set bit means off, hence the test
  // for 0.
  if (vendor.front_panel) {
    add(label[10], Trimmed(OnOff((options & kSwitchesOff) == 0)));
    add(label[11], Trimmed(OnOff((options & kLcdOff) == 0)));
  } else if (vendor.speed_selectable) {
    add(label[9], Trimmed(OnOff((options & kSwitchesOff) == 0)));
  }
  if (vendor.keyclick) add(label[12], Trimmed(OnOff((options & kKeyclickOn) != 0)));
  return view;
}

}  // namespace report
