// Port 61h of the AT: timer 2's gate and the speaker, the parity and
// channel check controls, and the status bits read back with them. The two
// check latches drive the board's NMI request.
#pragma once

#include <cstdint>

#include "machine/core/irq.h"
#include "machine/core/port_bus.h"
#include "machine/core/scheduler.h"
#include "machine/devices/i8254.h"

namespace machine {

class SystemControlPort : public PortDevice {
 public:
  // Read/write bits.
  static constexpr uint8_t kTimer2Gate = 0x01;
  static constexpr uint8_t kSpeakerData = 0x02;
  static constexpr uint8_t kParityCheckOff = 0x04;   // 1 disables and clears the parity check
  static constexpr uint8_t kChannelCheckOff = 0x08;  // 1 disables and clears the channel check
  // Read-only bits.
  static constexpr uint8_t kRefreshToggle = 0x10;
  static constexpr uint8_t kTimer2Output = 0x20;
  static constexpr uint8_t kChannelCheck = 0x40;
  static constexpr uint8_t kParityError = 0x80;
  // The refresh request bit changes with each refresh cycle: every 18
  // clocks of timer 1, about 15.1 µs.
  static constexpr Nanos kRefreshPeriod = 15'085;

  // `nmi_request` is high while a check latch is set; the NMI mask (port 70h
  // bit 7) sits between it and the processor's edge-triggered NMI input.
  SystemControlPort(Scheduler& scheduler, I8254& pit, IrqLine nmi_request = {});

  // One port, offset 0.
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  uint8_t Peek(uint16_t offset) override { return Read(offset); }

  // Timer 2's tone reaches the speaker: its gate and the speaker data bit are on.
  bool SpeakerOn() const { return (control_ & (kTimer2Gate | kSpeakerData)) == 3; }
  uint8_t control() const { return control_; }

  // A parity error on a memory read (PCK) and an I/O channel check from a
  // card (IOCHCK): each is latched until its control bit (2, 3) is written
  // 1, and while that bit is 1 none is latched.
  void ParityCheck();
  void ChannelCheck();
  bool nmi_requested() const { return nmi_level_; }

  void Reset();

 private:
  void UpdateNmi();

  Scheduler& scheduler_;
  I8254& pit_;
  IrqLine nmi_request_;
  uint8_t control_ = 0;
  bool parity_latch_ = false;
  bool channel_latch_ = false;
  bool nmi_level_ = false;
};

}  // namespace machine
