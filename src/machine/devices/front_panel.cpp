#include "machine/devices/front_panel.h"

#include <algorithm>

namespace machine {

namespace {
constexpr uint8_t kButtonBits = 0x70;   // bits 4..6: buttons 1..3
constexpr uint8_t kAcknowledge = 0x78;  // written to 28Dh after a reading with a press
}  // namespace

void FrontPanel::Reset() {
  lcd_.fill(' ');
  held_ = 0;
  latched_ = 0;
  control_ = 0;
}

uint8_t FrontPanel::Read(uint16_t offset) {
  if (offset != 1) return 0xFF;
  // Active low: a button reads 0 while held or while its press waits to be
  // acknowledged, so a short press between two readings is not lost.
  return static_cast<uint8_t>(~(held_ | latched_));
}

void FrontPanel::Write(uint16_t offset, uint8_t value) {
  if (offset == 0 && value == kAcknowledge) latched_ = 0;
}

void FrontPanel::SetButton(int number, bool down) {
  if (number < 1 || number > 3) return;
  auto bit = static_cast<uint8_t>(0x10 << (number - 1));
  if (down) {
    held_ |= bit;
    latched_ |= bit;
  } else {
    held_ &= static_cast<uint8_t>(~bit);
  }
  held_ &= kButtonBits;
}

void FrontPanel::LcdShift(uint8_t character) {
  std::rotate(lcd_.begin(), lcd_.begin() + 1, lcd_.end());
  lcd_.back() = character;
}

void FrontPanel::LcdSet(const std::array<uint8_t, kLcdWidth>& text) { lcd_ = text; }

}  // namespace machine
