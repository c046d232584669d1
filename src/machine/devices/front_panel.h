// The Corvex front panel: a 16-character LCD line, three pushbuttons and
// the clock speed switch. The LCD is driven through the vendor BIOS; the
// pushbuttons are read at port 28Eh and their latches cleared at 28Dh.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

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

  // Port offsets from 28Dh.
  static constexpr uint16_t kLatchControl = 0;  // 28Dh write: latch enables
  static constexpr uint16_t kButtonState = 1;   // 28Eh read: pushbuttons, active low
  // Bits 4..6 at both ports: pushbuttons 1..3.
  static constexpr uint8_t kButtonBits = 0x70;

  // `speed_switch` is told each time the speed switch is pressed.
  FrontPanel(std::function<void()> speed_switch, Faults faults = {})
      : speed_switch_(std::move(speed_switch)), faults_(faults) {
    Reset();
  }

  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  uint8_t Peek(uint16_t offset) override { return Read(offset); }

  void Reset();
  void SetButton(int number, bool down);  // 1..3
  void PressSpeedSwitch() { speed_switch_(); }

  // The LCD line as the vendor BIOS drives it.
  void LcdShift(uint8_t character);  // add at the right end, the rest moves left
  void LcdSet(const std::array<uint8_t, kLcdWidth>& text);
  const std::array<uint8_t, kLcdWidth>& lcd() const { return lcd_; }

  // The control value of vendor function 0701h.
  uint8_t control() const { return control_; }
  void set_control(uint8_t value) { control_ = value; }

 private:
  static uint8_t ButtonBit(int number) { return static_cast<uint8_t>(0x10 << (number - 1)); }

  std::function<void()> speed_switch_;
  Faults faults_;
  std::array<uint8_t, kLcdWidth> lcd_{};
  uint8_t held_ = 0;     // buttons held down now
  uint8_t latched_ = 0;  // presses not yet cleared at 28Dh
  uint8_t latch_enabled_ = kButtonBits;
  uint8_t control_ = 0;
};

}  // namespace machine
