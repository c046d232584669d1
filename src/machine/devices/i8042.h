// Intel 8042 keyboard controller as the AT uses it: the one-byte output
// buffer the system reads at 60h, the input buffer it writes at 60h/64h,
// the status register, the command byte, and the output port with the
// processor reset and the A20 gate.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "machine/core/irq.h"
#include "machine/core/port_bus.h"
#include "machine/core/scheduler.h"
#include "machine/devices/i8042_faults.h"
#include "machine/devices/keyboard.h"

namespace machine {

class I8042 : public PortDevice {
 public:
  // How long the controller takes to accept a byte written to it.
  static constexpr Nanos kAcceptTime = 20 * kMicro;
  // How long a byte from the keyboard takes to arrive once the output
  // buffer is free (the serial transfer).
  static constexpr Nanos kTransferTime = 250 * kMicro;

  // Status register bits.
  static constexpr uint8_t kStatusOutputFull = 0x01;    // OBF: a byte waits at 60h
  static constexpr uint8_t kStatusInputFull = 0x02;     // IBF: the last write not yet taken
  static constexpr uint8_t kStatusSystem = 0x04;        // SYS: copy of command byte bit 2
  static constexpr uint8_t kStatusCommand = 0x08;       // A2: the last write was to 64h
  static constexpr uint8_t kStatusNotInhibited = 0x10;  // the keylock is open
  // Command byte bits.
  static constexpr uint8_t kCmdIrqEnable = 0x01;
  static constexpr uint8_t kCmdSystem = 0x04;
  static constexpr uint8_t kCmdDisableKeyboard = 0x10;
  // Translation to scan code set 1: kept as written, but the keyboard
  // hands over set 1 already. An AT BIOS turns it on at power-on and
  // nothing it or the utility runs turns it off or selects another set.
  static constexpr uint8_t kCmdTranslate = 0x40;
  // Output port bits.
  static constexpr uint8_t kOutNotReset = 0x01;  // 0 holds the processor in reset
  static constexpr uint8_t kOutA20 = 0x02;

  using Faults = I8042Faults;

  I8042(Scheduler& scheduler, KeyboardDevice& keyboard, IrqLine irq1,
        std::function<void()> reset_cpu, std::function<void(bool)> set_a20, Faults faults = {});
  ~I8042() override;
  I8042(const I8042&) = delete;
  I8042& operator=(const I8042&) = delete;

  // Offset 0 = 60h (data), 4 = 64h (status / command); 1-3 read FFh.
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  uint8_t Peek(uint16_t offset) override;

  // As the BIOS leaves it: command byte 45h (IRQ1, SYS, translation),
  // keyboard enabled, output port DDh (A20 off), both buffers empty.
  void Reset();

  // The input port (command C0h): bit 7 keylock open, bit 6 display switch
  // (0 = colour), bit 5 no manufacturing jumper, bit 4 second 256 KB on.
  void set_input_port(uint8_t value) { input_port_ = value; }
  uint8_t command_byte() const { return command_byte_; }
  uint8_t output_port() const { return output_port_; }
  bool a20() const { return (output_port_ & kOutA20) != 0; }
  const Faults& faults() const { return faults_; }

 private:
  enum class Expect : uint8_t { kNone, kCommandByte, kOutputPort };

  uint8_t Status() const;
  bool KeyboardEnabled() const { return !(command_byte_ & kCmdDisableKeyboard); }
  void Accept();
  void RunCommand(uint8_t command);
  void RunData(uint8_t value);
  void Answer(uint8_t value);
  // Fills the output buffer when it is free: the controller's own answers
  // first, then the keyboard's bytes while the keyboard is enabled.
  void ScheduleFill();
  void Fill();
  void UpdateIrq();

  Scheduler& scheduler_;
  KeyboardDevice& keyboard_;
  IrqLine irq1_;
  std::function<void()> reset_cpu_;
  std::function<void(bool)> set_a20_;
  Faults faults_;

  uint8_t command_byte_ = 0;
  uint8_t output_port_ = 0;
  uint8_t input_port_ = 0xB0;
  uint8_t output_buffer_ = 0;
  bool output_full_ = false;
  bool input_full_ = false;
  uint8_t input_buffer_ = 0;
  bool last_was_command_ = false;
  Expect expect_ = Expect::kNone;
  // Faults::output_port_write_hangs has struck: no byte is taken any more.
  bool hung_ = false;
  std::deque<uint8_t> answers_;
  bool irq_level_ = false;
  Scheduler::EventId accept_event_ = 0;
  Scheduler::EventId fill_event_ = 0;
};

}  // namespace machine
