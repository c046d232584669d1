// A PC/AT parallel printer port (the IBM printer adapter and the ports that
// copy it) at one of 3BCh, 378h or 278h, with an optional loopback plug on
// its connector.
//
// The port has no clock of its own: the status lines follow the control
// lines through the plug's wires at once, so everything is computed from the
// register contents when read. The interrupt is an edge that rises during a
// control write, so no event is ever scheduled.
#pragma once

#include <cstdint>

#include "machine/core/irq.h"
#include "machine/core/port_bus.h"

namespace machine {

// Physical defects of the port for the diagnostics to find.
struct ParallelPortFaults {
  uint8_t data_stuck_high = 0;     // data latch outputs shorted high: these bits read 1
  uint8_t data_stuck_low = 0;      // data latch outputs shorted low: these bits read 0
  uint8_t control_stuck_high = 0;  // control latch bits 4..0 stuck at 1 (pins follow them)
  uint8_t control_stuck_low = 0;   // control latch bits 4..0 stuck at 0 (pins follow them)
  bool irq_not_wired = false;      // the interrupt output does not reach the bus
  friend bool operator==(const ParallelPortFaults&, const ParallelPortFaults&) = default;
};

class ParallelPort : public PortDevice {
 public:
  // Port offsets from the base.
  static constexpr uint16_t kData = 0;     // data latch, read back through the pin buffer
  static constexpr uint16_t kStatus = 1;   // status lines (read-only)
  static constexpr uint16_t kControl = 2;  // control latch, read back through the pin buffer
  static constexpr uint16_t kPortCount = 3;

  // Status bits.
  static constexpr uint8_t kStatusUnused = 0x07;  // no line behind them: read as 1
  static constexpr uint8_t kError = 0x08;         // pin 15 /ERROR, as on the pin
  static constexpr uint8_t kSelect = 0x10;        // pin 13 SLCT, as on the pin
  static constexpr uint8_t kPaperEnd = 0x20;      // pin 12 PE, as on the pin
  static constexpr uint8_t kAck = 0x40;           // pin 10 /ACK, as on the pin
  static constexpr uint8_t kNotBusy = 0x80;       // pin 11 BUSY, inverted
  // Control bits.
  static constexpr uint8_t kStrobe = 0x01;     // pin 1 /STROBE, inverted: 1 drives it low
  static constexpr uint8_t kAutoFeed = 0x02;   // pin 14 /AUTOFD, inverted
  static constexpr uint8_t kInit = 0x04;       // pin 16 /INIT, not inverted: 0 drives it low
  static constexpr uint8_t kSelectIn = 0x08;   // pin 17 /SELIN, inverted
  static constexpr uint8_t kIrqEnable = 0x10;  // the /ACK interrupt reaches the IRQ line
  static constexpr uint8_t kControlBits = 0x1F;
  static constexpr uint8_t kControlUnused = 0xE0;  // not latched: read as 1

  using Faults = ParallelPortFaults;

  // `loopback`: the plug that wires the control lines back to the status
  // lines is on the connector.
  ParallelPort(IrqLine irq, bool loopback, Faults faults = {});

  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  // Nothing the port does on a read has a side effect.
  uint8_t Peek(uint16_t offset) override { return Read(offset); }

  // RESET DRV from the bus: the control latch is cleared (so /INIT is driven
  // low and a printer resets with the machine); the data latch keeps what it
  // held, as the 74LS374 has no clear.
  void Reset();

  bool loopback() const { return loopback_; }
  const Faults& faults() const { return faults_; }

 private:
  uint8_t Data() const;
  // The control latch as its outputs drive the pins.
  uint8_t Control() const;
  // The level on the /ACK input: through the plug from /INIT, else pulled up.
  bool AckHigh() const;
  uint8_t Status() const;

  IrqLine irq_;
  bool loopback_;
  Faults faults_;
  uint8_t data_ = 0;
  uint8_t control_ = 0;
};

}  // namespace machine
