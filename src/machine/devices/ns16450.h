// National Semiconductor NS16450 asynchronous communications element, as a PC
// serial port has it: eight registers from the port's base, a 1.8432 MHz
// clock divided by the divisor latch into sixteen times the bit rate, and
// its interrupt output reaching the IRQ line through a driver that OUT2
// enables, as the PC's serial adapters wire it.
//
// Nothing is ticked: the transmitter's state is worked out from the virtual
// clock when a register is read, and an event is scheduled only where a
// character reaches the receiver or the holding register empties (both can
// raise the interrupt). The holding register empties when its byte moves
// into the shift register: at the end of the character being sent, or one
// bit time after the write when the transmitter was idle.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/core/irq.h"
#include "machine/core/port_bus.h"
#include "machine/core/scheduler.h"
#include "machine/devices/serial_plug.h"

namespace machine {

// Physical defects of the chip for the diagnostics to find.
struct Ns16450Faults {
  // Received data bits that read as the matching bit of stuck_value whatever
  // came in: a broken output of the receiver buffer. The line status is not
  // affected, as the receiver itself checks the character before the buffer.
  uint8_t stuck_mask = 0;
  uint8_t stuck_value = 0;
  // The board does not carry the interrupt output to the 8259: the chip
  // raises it and names its interrupts, but the processor never hears them.
  bool irq_not_wired = false;
  friend bool operator==(const Ns16450Faults&, const Ns16450Faults&) = default;
};

class Ns16450 : public PortDevice {
 public:
  static constexpr uint16_t kPortCount = 8;
  // The crystal of the PC's serial adapters.
  static constexpr int64_t kClockHz = 1'843'200;

  // Register offsets from the base.
  static constexpr uint16_t kData = 0;        // RBR (read) / THR (write); DLL with DLAB
  static constexpr uint16_t kIer = 1;         // interrupt enable; DLM with DLAB
  static constexpr uint16_t kIir = 2;         // interrupt identification (read only)
  static constexpr uint16_t kLcr = 3;         // line control
  static constexpr uint16_t kMcr = 4;         // modem control
  static constexpr uint16_t kLsr = 5;         // line status
  static constexpr uint16_t kMsr = 6;         // modem status
  static constexpr uint16_t kScratch = 7;     // scratch register: any byte, kept

  // IER bits.
  static constexpr uint8_t kErbfi = 0x01;  // received data available
  static constexpr uint8_t kEtbei = 0x02;  // transmitter holding register empty
  static constexpr uint8_t kElsi = 0x04;   // receiver line status
  static constexpr uint8_t kEdssi = 0x08;  // modem status
  // IIR values.
  static constexpr uint8_t kIirNone = 0x01;        // no interrupt pending
  static constexpr uint8_t kIirLineStatus = 0x06;  // OE, PE, FE or BI
  static constexpr uint8_t kIirReceived = 0x04;    // DR
  static constexpr uint8_t kIirTransmit = 0x02;    // THRE
  static constexpr uint8_t kIirModem = 0x00;       // a delta bit of the MSR
  // LCR bits.
  static constexpr uint8_t kWordLengthMask = 0x03;  // 5 + value data bits
  static constexpr uint8_t kStopBits = 0x04;        // 2 stop bits (1.5 with 5 data bits)
  static constexpr uint8_t kParityEnable = 0x08;    // a parity bit follows the data
  static constexpr uint8_t kBreak = 0x40;           // hold the serial output spacing
  static constexpr uint8_t kDlab = 0x80;            // offsets 0 and 1 reach the divisor latch
  // MCR bits.
  static constexpr uint8_t kDtr = 0x01;
  static constexpr uint8_t kRts = 0x02;
  static constexpr uint8_t kOut1 = 0x04;
  static constexpr uint8_t kOut2 = 0x08;      // on the PC: enables the interrupt driver
  static constexpr uint8_t kLoopback = 0x10;  // outputs looped back inside the chip
  // LSR bits.
  static constexpr uint8_t kDr = 0x01;    // data ready
  static constexpr uint8_t kOe = 0x02;    // overrun error
  static constexpr uint8_t kPe = 0x04;    // parity error
  static constexpr uint8_t kFe = 0x08;    // framing error
  static constexpr uint8_t kBi = 0x10;    // break interrupt
  static constexpr uint8_t kThre = 0x20;  // transmitter holding register empty
  static constexpr uint8_t kTemt = 0x40;  // transmitter empty (holding and shift register)
  static constexpr uint8_t kLineErrors = kOe | kPe | kFe | kBi;
  // MSR bits.
  static constexpr uint8_t kDcts = 0x01;  // delta CTS
  static constexpr uint8_t kDdsr = 0x02;  // delta DSR
  static constexpr uint8_t kTeri = 0x04;  // trailing edge of RI (on to off)
  static constexpr uint8_t kDdcd = 0x08;  // delta DCD
  static constexpr uint8_t kCts = 0x10;
  static constexpr uint8_t kDsr = 0x20;
  static constexpr uint8_t kRi = 0x40;
  static constexpr uint8_t kDcd = 0x80;
  static constexpr uint8_t kDeltas = kDcts | kDdsr | kTeri | kDdcd;

  using Faults = Ns16450Faults;

  // `plug`: what is on the connector (nothing, or the loopback plug). `irq`
  // is the bus's IRQ line as the OUT2 driver feeds it.
  Ns16450(Scheduler& scheduler, IrqLine irq, std::optional<SerialLoopbackPlug> plug,
          Faults faults = {});
  ~Ns16450() override;
  Ns16450(const Ns16450&) = delete;
  Ns16450& operator=(const Ns16450&) = delete;

  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  // As Read, without clearing anything (LSR errors, MSR deltas, DR, THRE
  // interrupt).
  uint8_t Peek(uint16_t offset) override;

  // The master reset input (power-on): registers as the data sheet gives
  // them, the transmitter idle, nothing on its way to the receiver. The
  // divisor latch and the scratch register keep what they held.
  void Reset();

  // The divisor latch; 0 counts as 65536, the divider running through zero.
  uint32_t divisor() const;
  // The time of one character of the current format at the current rate,
  // from the start bit to the end of the last stop bit.
  Nanos CharacterTime() const;
  bool irq_asserted() const { return line_; }

 private:
  uint8_t ReadRegister(uint16_t offset, bool side_effects);
  uint8_t LineStatus() const;
  uint8_t ModemStatus() const { return static_cast<uint8_t>(deltas_ | InputBits()); }
  uint8_t InterruptId() const;
  uint8_t InputBits() const;
  uint8_t ReceivedData() const;
  // Half bit times of the current format: up to the middle of the first
  // stop bit (where the receiver takes a character) and to the end of the
  // last one.
  int SampleHalfBits() const;
  int FrameHalfBits() const;
  Nanos HalfBits(int count) const;
  bool Transmitting() const { return scheduler_.Now() < shift_end_; }
  // Where the serial output goes: back into this chip's receiver (internal
  // loopback, or the plug's data wire) or nowhere.
  bool OutputReachesReceiver() const;
  void WriteThr(uint8_t value);
  void WriteLcr(uint8_t value);
  void WriteMcr(uint8_t value);
  void WriteLsr(uint8_t value);
  void WriteIer(uint8_t value);
  // Moves the holding register into the shift register and sends it.
  void StartCharacter();
  // The transfer from the holding register to the shift register.
  void HoldingRegisterEvent();
  void Receive(uint8_t value, uint8_t errors);
  void StartBreak();
  // The modem inputs changed (an MCR write): the delta bits follow.
  void UpdateInputs(uint8_t before);
  void UpdateIrq();

  Scheduler& scheduler_;
  IrqLine irq_;
  std::optional<SerialLoopbackPlug> plug_;
  Faults faults_;

  uint8_t dll_ = 0;
  uint8_t dlm_ = 0;
  uint8_t ier_ = 0;
  uint8_t lcr_ = 0;
  uint8_t mcr_ = 0;
  uint8_t scratch_ = 0;
  uint8_t rbr_ = 0;
  uint8_t line_flags_ = 0;  // DR, OE, PE, FE, BI
  uint8_t deltas_ = 0;      // MSR bits 0..3
  uint8_t thr_ = 0;
  bool thr_full_ = false;
  bool thre_pending_ = false;  // the THRE interrupt, until IIR names it or THR is written
  Nanos shift_end_ = 0;        // the shift register sends until then
  bool line_ = false;
  Scheduler::EventId holding_event_ = 0;  // the holding register's byte moves to the shift register
  Scheduler::EventId receive_event_ = 0;  // a character (or a break) reaches the receiver
};

}  // namespace machine
