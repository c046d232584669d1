// The Corvex front panel: a 16-character LCD line, three pushbuttons and
// the clock speed switch. The LCD is driven through the vendor BIOS; the
// pushbuttons are read at port 28Eh and acknowledged at 28Dh.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "machine/core/port_bus.h"

namespace machine {

class FrontPanel : public PortDevice {
 public:
  static constexpr int kLcdWidth = 16;

  // `speed_switch` is told each time the speed switch is pressed.
  explicit FrontPanel(std::function<void()> speed_switch) : speed_switch_(std::move(speed_switch)) {
    Reset();
  }

  // Mapped at 28Dh with 2 ports: offset 0 = 28Dh (acknowledge), 1 = 28Eh (buttons).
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
  std::function<void()> speed_switch_;
  std::array<uint8_t, kLcdWidth> lcd_{};
  uint8_t held_ = 0;     // bits 4..6: buttons 1..3 held now
  uint8_t latched_ = 0;  // presses not yet acknowledged
  uint8_t control_ = 0;
};

}  // namespace machine
