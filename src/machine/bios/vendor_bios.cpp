#include "machine/bios/vendor_bios.h"

#include <array>
#include <vector>

#include "machine/bios/bda.h"
#include "machine/devices/clock_select.h"
#include "machine/devices/front_panel.h"
#include "machine/core/layout.h"
#include "machine/core/power.h"

namespace machine {

namespace {
constexpr uint16_t kBda = layout::kBdaSegment;
constexpr uint16_t kKeyclickByte = bda::kKeyclickFlags;
constexpr uint8_t kKeyclickBit = 0x80;
constexpr uint8_t kStandardSpeed = 6;
constexpr uint8_t kHighSpeed = 8;
constexpr uint8_t kSwitchEnabled = 0x80;
constexpr uint8_t kTerminalConsole = 0xFF;
constexpr uint16_t kPanelBase = 0x28D;
constexpr uint16_t kLcdDataPort = kPanelBase + FrontPanel::kLcdData;
// The front panel state byte of 0700h: the control value of 0701h in bits
// 7..2, the speed in force in bit 0; bit 1 is always 0.
constexpr uint8_t kStateHighSpeed = 0x01;
constexpr int kStateControlShift = 2;
constexpr uint8_t kControlMask = 0x3F;
// A character added to the LCD line moves the whole line along; the ROM
// holds each step this long, the time the liquid crystal takes to settle,
// so that a line scrolled one character a call stays readable.
constexpr Nanos kLcdScrollStep = 200 * kMilli;

// Where the ROM keeps its own hard disk type list: a directory of runs of
// consecutive types, each entry first type, last type and the offset of the
// first type's 16-byte parameter record, ended by an entry with first type 0;
// the records follow the directory.
constexpr uint16_t kDiskTypeDirectoryOffset = 0xA000;
constexpr size_t kDirectoryEntrySize = 4;
constexpr size_t kParameterRecordSize = 16;
constexpr uint8_t kMoreThanEightHeads = 0x08;  // control byte
constexpr uint8_t kDiskTypesGiven = 0x00;      // AL: ES:BX holds the directory

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<uint8_t>(v & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

// `types` is in ascending order of type, each type once (the profile reader
// sees to that).
std::vector<uint8_t> DiskTypeDirectory(const std::vector<DiskTypeProfile>& types) {
  size_t runs = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    if (i == 0 || types[i].type != types[i - 1].type + 1) ++runs;
  }
  const size_t records_at = (runs + 1) * kDirectoryEntrySize;
  std::vector<uint8_t> bytes(records_at + types.size() * kParameterRecordSize, 0);
  size_t entry = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    const DiskTypeProfile& t = types[i];
    const size_t record = records_at + i * kParameterRecordSize;
    if (i == 0 || t.type != types[i - 1].type + 1) {
      if (i != 0) entry += kDirectoryEntrySize;
      bytes[entry] = t.type;
      PutWord(bytes, entry + 2, static_cast<uint16_t>(kDiskTypeDirectoryOffset + record));
    }
    bytes[entry + 1] = t.type;
    PutWord(bytes, record + 0, t.cylinders);
    bytes[record + 2] = t.heads;
    PutWord(bytes, record + 5, t.precompensation);
    bytes[record + 8] = t.heads > 8 ? kMoreThanEightHeads : 0;
    PutWord(bytes, record + 12, t.landing_zone);
    bytes[record + 14] = t.sectors;
  }
  return bytes;
}
}  // namespace

void VendorBios::Call(Regs& r) {
  if (!profile_.vendor_extensions) return;  // AX unchanged
  switch (r.ah()) {
    case 0x04:
      Speed(r);
      break;
    case 0x06:
      Lcd(r);
      break;
    case 0x07:
      Panel(r);
      break;
    default:
      break;
  }
}

void VendorBios::Speed(Regs& r) {
  const Profile& p = profile_;
  switch (r.al()) {
    case 0x02: {  // current speed and switch state
      uint8_t al = clock_.high_selected() ? kHighSpeed : kStandardSpeed;
      if (p.speed_selectable && p.speed_switch_enabled) al |= kSwitchEnabled;
      r.set_al(al);
      break;
    }
    case 0x04:  // is the speed selectable?
      r.set_al(p.speed_selectable ? 0x02 : 0x00);
      break;
    case 0x05:  // speed codes; AL stays 05h when the machine has none
      if (p.speed_selectable) r.set_al(p.speed_codes);
      break;
    case 0x07:  // the ROM's own hard disk types; without any AL stays 07h
      DiskTypes(r);
      break;
    case 0x09:
      SetKeyclick(true);
      break;
    case 0x0A:
      SetKeyclick(false);
      break;
    default:
      break;
  }
}

void VendorBios::DiskTypes(Regs& r) {
  const std::vector<DiskTypeProfile>& types = profile_.vendor_disk_types;
  if (types.empty()) return;
  // The list is part of the ROM image, which power-on lays down afresh; it is
  // put in place on every call so that it is there whenever a program has
  // been told where it lies.
  std::vector<uint8_t> bytes = DiskTypeDirectory(types);
  mem_.bus().Load(static_cast<uint32_t>(layout::kBiosSegment) * 16 + kDiskTypeDirectoryOffset,
                bytes);
  r.es = layout::kBiosSegment;
  r.bx = kDiskTypeDirectoryOffset;
  r.set_al(kDiskTypesGiven);
}

bool VendorBios::keyclick_on() const {
  return (mem_.Peek8(kBda, kKeyclickByte) & kKeyclickBit) != 0;
}

void VendorBios::SetKeyclick(bool on) {
  const Profile& p = profile_;
  // A BIOS that cannot switch keyclick, or one whose switch does not reach
  // the data byte, leaves the bit as it was.
  if (!p.keyclick || !p.keyclick_follows_bios_bit) return;
  uint8_t b = mem_.Read8(kBda, kKeyclickByte);
  b = on ? (b | kKeyclickBit) : (b & ~kKeyclickBit);
  mem_.Write8(kBda, kKeyclickByte, b);
}

void VendorBios::LcdCharacter(uint8_t c) { ports_.Out(kLcdDataPort, c); }

void VendorBios::Lcd(Regs& r) {
  if (!has_panel()) return;
  switch (r.al()) {
    case 0x00: {  // one character, added at the right end
      uint8_t c = mem_.Read8(r.ds, r.si);
      if (c != 0) {
        LcdCharacter(c);
        cpu_.Consume(kLcdScrollStep);
      }
      break;
    }
    case 0x01: {  // a whole line of 16; a shorter text is padded with blanks
      // The module only shifts: sixteen characters in a row make the line.
      std::array<uint8_t, FrontPanel::kLcdWidth> line;
      line.fill(' ');
      for (size_t i = 0; i < line.size(); ++i) {
        uint8_t c = mem_.Read8(r.ds, static_cast<uint16_t>(r.si + i));
        if (c == 0) break;
        line[i] = c;
      }
      for (uint8_t c : line) LcdCharacter(c);
      break;
    }
    default:
      break;
  }
}

void VendorBios::Panel(Regs& r) {
  const Profile& p = profile_;
  switch (r.al()) {
    case 0x00:  // the state byte
      if (has_panel()) {
        r.set_al(static_cast<uint8_t>((panel_control_ << kStateControlShift) |
                                      (clock_.high_selected() ? kStateHighSpeed : 0)));
      }
      break;
    case 0x01:
      if (has_panel()) panel_control_ = static_cast<uint8_t>(r.bl() & kControlMask);
      break;
    case 0x02:  // the low part of a saved state byte goes back: the speed it was taken at
      if (has_panel() && p.speed_selectable) clock_.Select((r.bl() & kStateHighSpeed) != 0);
      break;
    case 0x05:
      r.set_al(has_panel() ? 0x00 : 0x01);
      break;
    case 0x07:
      r.set_al(p.console == ConsoleType::kTerminal ? kTerminalConsole : 0x00);
      break;
    default:
      break;
  }
}

}  // namespace machine
