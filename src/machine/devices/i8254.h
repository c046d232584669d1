// Intel 8254 programmable interval timer. Channel 0 drives IRQ0 (the BIOS
// tick), channel 1 the memory refresh, channel 2 the speaker with its gate
// on port 61h. Counts are computed from the virtual clock when read; only
// channel 0's output edges are scheduled, one event per edge that rises.
#pragma once

#include <array>
#include <cstdint>

#include "machine/core/irq.h"
#include "machine/core/port_bus.h"
#include "machine/core/scheduler.h"

namespace machine {

class I8254 : public PortDevice {
 public:
  static constexpr int64_t kInputHz = 1'193'182;

  I8254(Scheduler& scheduler, IrqLine irq0);
  ~I8254() override;
  I8254(const I8254&) = delete;
  I8254& operator=(const I8254&) = delete;

  // Offsets 0-2 = counters 0-2, 3 = control word (write only, reads FFh).
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  uint8_t Peek(uint16_t offset) override;

  // Channel 2's gate (port 61h bit 0) and output (port 61h bit 5).
  void SetGate2(bool high);
  bool Output2() const { return Output(channels_[2]); }

  // As the BIOS leaves it: channel 0 mode 3 with count 65536 (IRQ0 every
  // 54.925 ms), channel 1 mode 2 with 18 (refresh), channel 2 mode 3 with
  // the beep's 0533h and its gate low.
  void Reset();

 private:
  struct Channel {
    int mode = 0;
    int access = 3;  // 1 = low byte, 2 = high byte, 3 = low then high
    bool bcd = false;
    uint32_t count = 0x10000;  // the count loaded, 1..65536 (binary) or 1..10000 (BCD)
    bool loaded = false;       // a count has been written since the control word
    bool null_count = true;    // status bit 6: written count not yet in use
    bool gate = true;
    bool triggered = false;  // modes 1 and 5: the gate has started a count
    bool running = false;
    // Clocks counted before the last pause. -1 while the clock that loads the
    // count into the counting element is still to come: a count written (or
    // in modes 1, 2, 3 and 5 a rising gate) takes effect on the next clock,
    // which does not count down.
    int64_t base_ticks = 0;
    int64_t run_from = 0;  // absolute clock tick when counting last resumed
    bool write_high_next = false;
    uint8_t write_low = 0;
    bool read_high_next = false;
    bool count_latched = false;
    uint16_t latch = 0;
    bool latch_high_next = false;
    bool status_latched = false;
    uint8_t status = 0;
  };

  // Input clock ticks since power-on at a virtual time, and the first
  // virtual time at which a tick count has been reached.
  static int64_t TickAt(Nanos t);
  static Nanos TimeOfTick(int64_t tick);

  // Clocks counted since the count was loaded; -1 before the loading clock.
  int64_t Elapsed(const Channel& c) const;
  uint16_t CurrentCount(const Channel& c) const;
  bool Output(const Channel& c) const;
  uint8_t Status(const Channel& c) const;
  uint8_t ReadByte(Channel& c, bool peek);
  void WriteControl(uint8_t value);
  void LatchCount(Channel& c);
  void WriteCount(int index, uint8_t value);
  void LoadCount(int index, uint16_t raw);
  void Restart(Channel& c);
  void Pause(Channel& c);
  void Resume(Channel& c);
  // Channel 0: the event for its next rising output edge.
  void ScheduleIrq0();
  void OnIrq0Edge();

  Scheduler& scheduler_;
  IrqLine irq0_;
  std::array<Channel, 3> channels_{};
  Scheduler::EventId irq0_event_ = 0;
};

}  // namespace machine
