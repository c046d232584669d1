#include "machine/bios/vendor_bios.h"

#include <array>

#include "machine/devices/front_panel.h"
#include "machine/layout.h"
#include "machine/machine.h"

namespace machine {

namespace {
constexpr uint16_t kBda = layout::kBdaSegment;
constexpr uint16_t kKeyclickByte = 0x15;  // bit 7: keyclick on
constexpr uint8_t kKeyclickBit = 0x80;
constexpr uint8_t kStandardSpeed = 6;
constexpr uint8_t kHighSpeed = 8;
constexpr uint8_t kSwitchEnabled = 0x80;
constexpr uint8_t kNoCodes = 0x05;
constexpr uint8_t kTerminalConsole = 0xFF;
}  // namespace

void VendorBios::Call(Regs& r) {
  if (!m_.profile().vendor_extensions) return;  // AX unchanged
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
  const Profile& p = m_.profile();
  switch (r.al()) {
    case 0x02: {  // current speed and switch state
      uint8_t al = m_.high_speed() ? kHighSpeed : kStandardSpeed;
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
    case 0x07:  // no hard disk type directory of the BIOS's own: AL stays 07h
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

void VendorBios::SetKeyclick(bool on) {
  const Profile& p = m_.profile();
  // A BIOS that cannot switch keyclick, or one whose switch does not reach
  // the data byte, leaves the bit as it was.
  if (!p.keyclick || !p.keyclick_follows_bios_bit) return;
  uint8_t b = m_.Read8(kBda, kKeyclickByte);
  b = on ? (b | kKeyclickBit) : (b & ~kKeyclickBit);
  m_.Write8(kBda, kKeyclickByte, b);
}

void VendorBios::Lcd(Regs& r) {
  if (!panel_) return;
  switch (r.al()) {
    case 0x00: {  // one character, added at the right end
      uint8_t c = m_.Read8(r.ds, r.si);
      if (c != 0) panel_->LcdShift(c);
      break;
    }
    case 0x01: {  // a whole line of 16; a shorter text is padded with blanks
      std::array<uint8_t, FrontPanel::kLcdWidth> line;
      line.fill(' ');
      for (size_t i = 0; i < line.size(); ++i) {
        uint8_t c = m_.Read8(r.ds, static_cast<uint16_t>(r.si + i));
        if (c == 0) break;
        line[i] = c;
      }
      panel_->LcdSet(line);
      break;
    }
    default:
      break;
  }
}

void VendorBios::Panel(Regs& r) {
  const Profile& p = m_.profile();
  switch (r.al()) {
    case 0x00:  // state byte: the control value in bits 7..2, high speed in bit 0
      if (panel_) {
        r.set_al(static_cast<uint8_t>((panel_->control() << 2) | (m_.high_speed() ? 1 : 0)));
      }
      break;
    case 0x01:
      if (panel_) panel_->set_control(static_cast<uint8_t>(r.bl() & 0x3F));
      break;
    case 0x02:  // the low part of a saved state byte goes back
      break;
    case 0x05:
      r.set_al(panel_ ? 0x00 : 0x01);
      break;
    case 0x07:
      r.set_al(p.console == ConsoleType::kTerminal ? kTerminalConsole : 0x00);
      break;
    default:
      break;
  }
}

}  // namespace machine
