#include "machine/devices/front_panel.h"

#include <algorithm>

namespace machine {

void FrontPanel::Reset() {
  // A dead module shows nothing from power-on; a sound one comes up blank too.
  lcd_.fill(' ');
  held_ = 0;
  latched_ = 0;
  // The ROM leaves the latches armed, so the first press is caught.
  latch_enabled_ = kButtonBits;
}

uint8_t FrontPanel::Read(uint16_t offset) {
  if (offset != kButtonState) return 0xFF;
  uint8_t pressed = held_ | latched_;
  if (faults_.stuck_button >= 1 && faults_.stuck_button <= kButtons) {
    pressed |= ButtonBit(faults_.stuck_button);
  }
  // Active low: a button reads 0 while held or while its press is latched,
  // so a short press between two readings is not lost.
  return static_cast<uint8_t>(~pressed);
}

void FrontPanel::Write(uint16_t offset, uint8_t value) {
  if (offset == kLcdData) {
    LcdShift(value);
    return;
  }
  // A 0 in bits 4..6 holds that button's latch clear; a 1 arms it again.
  // The program writes 00h and then 78h after each reading with a press;
  // bit 3 of the 78h has nothing to do with the pushbuttons and is ignored.
  latch_enabled_ = value & kButtonBits;
  latched_ &= latch_enabled_;
}

void FrontPanel::SetButton(int number, bool down) {
  if (number < 1 || number > kButtons) return;
  const uint8_t bit = ButtonBit(number);
  if (down) {
    // The latch takes the press as it happens, if it is armed then.
    if ((held_ & bit) == 0) latched_ |= bit & latch_enabled_;
    held_ |= bit;
  } else {
    held_ &= static_cast<uint8_t>(~bit);
  }
}

void FrontPanel::LcdShift(uint8_t character) {
  if (faults_.dead_lcd) return;
  std::rotate(lcd_.begin(), lcd_.begin() + 1, lcd_.end());
  lcd_.back() = character;
}

}  // namespace machine
