// Intel 8259A programmable interrupt controller, and the AT's pair of them:
// master at 20h/21h, slave at A0h/A1h cascaded on the master's IR2.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/core/port_bus.h"

namespace machine {

class I8259 : public PortDevice {
 public:
  // Port offsets 0 (command: ICW1, OCW2, OCW3) and 1 (data: ICW2-4, OCW1 mask).
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  uint8_t Peek(uint16_t offset) override;

  // Drives input line `irq` (0..7); a rising edge sets its IRR bit.
  void SetLine(int irq, bool level);
  // The highest-priority request that is unmasked and not blocked by a
  // request in service, or -1. Asked at every instruction boundary, so it is
  // worked out once whenever the chip's state changes.
  int PendingIrq() const { return pending_; }
  // Acknowledge cycle: moves the request to ISR and returns the vector
  // (ICW2 base + IR number; IR7 when the request has gone away).
  uint8_t Acknowledge();
  uint8_t vector_base() const { return vector_base_; }
  uint8_t irr() const { return irr_; }
  uint8_t isr() const { return isr_; }
  uint8_t imr() const { return imr_; }
  // The levels the devices drive on the inputs now, bit n = IR n.
  uint8_t lines() const { return lines_; }
  void Reset();

 private:
  friend class PicPair;

  int Priority(int irq) const { return (irq - lowest_priority_ - 1) & 7; }
  // The in-service level of highest priority, or -1.
  int HighestInService() const;
  // The priority resolver over the present state: what PendingIrq gives.
  int ResolvePending() const;
  // The poll command's answer: bit 7 = a request, bits 2-0 its level.
  uint8_t PollValue() const;
  void WriteCommand(uint8_t value);
  void WriteData(uint8_t value);
  void Ocw2(uint8_t value);
  // Tells the owner (the pair, for the cascade line) that the INT output
  // may have changed.
  void Changed() {
    pending_ = ResolvePending();
    if (on_change_) on_change_();
  }

  uint8_t irr_ = 0;
  uint8_t isr_ = 0;
  uint8_t imr_ = 0xFF;
  uint8_t lines_ = 0;
  uint8_t vector_base_ = 0;
  int lowest_priority_ = 7;  // IR7 lowest: IR0 highest
  int init_step_ = 0;        // 0 = ready; 2, 3, 4 = expecting that ICW
  bool single_ = false;
  bool icw4_needed_ = false;
  bool level_triggered_ = false;
  bool auto_eoi_ = false;
  bool rotate_on_aeoi_ = false;
  bool special_fully_nested_ = false;
  bool special_mask_ = false;
  bool read_isr_ = false;
  bool poll_ = false;
  uint8_t icw3_ = 0;
  int pending_ = -1;  // ResolvePending() as of the last change
  // Wired as a slave (SP/EN low): ICW3 is then its own cascade number, not
  // a mask of inputs with a slave behind them.
  bool slave_ = false;
  std::function<void()> on_change_;
};

// The two controllers as the AT wires them.
class PicPair {
 public:
  PicPair();
  PicPair(const PicPair&) = delete;
  PicPair& operator=(const PicPair&) = delete;
  I8259& master() { return master_; }
  I8259& slave() { return slave_; }
  // IRQ 0..15; 8..15 go to the slave, whose output drives the master's IR2.
  void SetIrq(int irq, bool level);
  bool HasRequest() const;
  // The INTA cycle: returns the vector number to deliver.
  uint8_t Acknowledge();
  // IRQ 0..15 as the devices drive them now, bit n = IRQ n. The master's IR2
  // is the slave's output, not a line of the bus, and is left out.
  uint16_t Lines() const;
  void Reset();

 private:
  void UpdateCascade();
  I8259 master_;
  I8259 slave_;
};

}  // namespace machine
