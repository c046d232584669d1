// The Corvex front panel: a 16-character LCD line and three pushbuttons.
// The pushbuttons are read at port 28Eh and their latches cleared at 28Dh;
// the LCD takes its characters at 28Eh, which the vendor BIOS writes. (The
// clock speed switch beside it is the clock selection's: clock_select.h.)
#pragma once

#include <array>
#include <cstdint>

#include "machine/core/port_bus.h"

namespace machine {

// Physical defects of the front panel for the diagnostics to find.
struct FrontPanelFaults {
  // 1..3: that pushbutton's contacts are welded shut, so it always reads
  // pressed; 0: every pushbutton is sound.
  int stuck_button = 0;
  // The LCD module is dead: its line stays blank whatever it is sent.
  bool dead_lcd = false;
  friend bool operator==(const FrontPanelFaults&, const FrontPanelFaults&) = default;
};

class FrontPanel : public PortDevice {
 public:
  using Faults = FrontPanelFaults;
  static constexpr int kLcdWidth = 16;
  static constexpr int kButtons = 3;

  static constexpr uint16_t kPortCount = 2;
  // Port offsets from 28Dh.
  static constexpr uint16_t kLatchControl = 0;  // 28Dh write: latch enables
  static constexpr uint16_t kButtonState = 1;   // 28Eh read: pushbuttons, active low
  static constexpr uint16_t kLcdData = 1;       // 28Eh write: a character into the LCD
  // Bits 4..6 at 28Dh and 28Eh: pushbuttons 1..3.
  static constexpr uint8_t kButtonBits = 0x70;

  explicit FrontPanel(Faults faults = {}) : faults_(faults) { Reset(); }

  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  uint8_t Peek(uint16_t offset) override { return Read(offset); }

  void Reset();
  // A pushbutton (1..3) pressed or let go by the user.
  void SetButton(int number, bool down);

  // The LCD line as it shows now.
  const std::array<uint8_t, kLcdWidth>& lcd() const { return lcd_; }

 private:
  static uint8_t ButtonBit(int number) { return static_cast<uint8_t>(0x10 << (number - 1)); }
  // The module's shift mode: a character goes in at the right end and the
  // rest of the line moves one place to the left.
  void LcdShift(uint8_t character);

  Faults faults_;
  std::array<uint8_t, kLcdWidth> lcd_{};
  uint8_t held_ = 0;     // buttons held down now
  uint8_t latched_ = 0;  // presses not yet cleared at 28Dh
  uint8_t latch_enabled_ = kButtonBits;
};

}  // namespace machine
