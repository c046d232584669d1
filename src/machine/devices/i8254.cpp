#include "machine/devices/i8254.h"

#include <algorithm>

namespace machine {

namespace {
constexpr int kReadBack = 3;                 // control word bits 7-6 = 11: read-back command
constexpr uint8_t kReadBackNoCount = 0x20;   // read-back bit 5 = 0 latches the counts
constexpr uint8_t kReadBackNoStatus = 0x10;  // read-back bit 4 = 0 latches the status

uint32_t FromBcd(uint16_t raw) {
  // Nibbles above 9 are taken at face value, as the chip's decade counters
  // would count them down.
  return ((raw >> 12) & 0xF) * 1000u + ((raw >> 8) & 0xF) * 100u + ((raw >> 4) & 0xF) * 10u +
         (raw & 0xF);
}

uint16_t ToBcd(uint32_t value) {
  return static_cast<uint16_t>(((value / 1000) % 10) << 12 | ((value / 100) % 10) << 8 |
                               ((value / 10) % 10) << 4 | (value % 10));
}
}  // namespace

I8254::I8254(Scheduler& scheduler, IrqLine irq0) : scheduler_(scheduler), irq0_(std::move(irq0)) {
  Reset();
}

I8254::~I8254() { scheduler_.Cancel(irq0_event_); }

int64_t I8254::TickAt(Nanos t) {
  if (t < 0) t = 0;
  return (t / kSecond) * kInputHz + (t % kSecond) * kInputHz / kSecond;
}

Nanos I8254::TimeOfTick(int64_t tick) {
  int64_t seconds = tick / kInputHz;
  int64_t rest = tick % kInputHz;
  return seconds * kSecond + (rest * kSecond + kInputHz - 1) / kInputHz;
}

void I8254::Reset() {
  scheduler_.Cancel(irq0_event_);
  channels_ = {};
  channels_[2].gate = false;
  WriteControl(0x36);  // counter 0, low then high byte, mode 3
  WriteCount(0, 0x00);
  WriteCount(0, 0x00);
  WriteControl(0x54);  // counter 1, low byte only, mode 2
  WriteCount(1, 18);
  WriteControl(0xB6);  // counter 2, low then high byte, mode 3
  WriteCount(2, 0x33);
  WriteCount(2, 0x05);
}

int64_t I8254::Elapsed(const Channel& c) const {
  return c.base_ticks + (c.running ? TickAt(scheduler_.Now()) - c.run_from : 0);
}

uint16_t I8254::CurrentCount(const Channel& c) const {
  int64_t modulus = c.bcd ? 10000 : 65536;
  int64_t n = c.count;
  int64_t e = Elapsed(c);
  int64_t value = n;
  if (e < 0) return c.bcd ? ToBcd(static_cast<uint32_t>(n % modulus)) : static_cast<uint16_t>(n);
  switch (c.mode) {
    case 0:
    case 4:
      value = n - e;
      break;
    case 1:
    case 5:
      value = c.triggered ? n - e : n;
      break;
    case 2: {
      // A count of 1 is not allowed in modes 2 and 3; it acts as 2 here.
      int64_t period = std::max<int64_t>(n, 2);
      value = period - e % period;
      break;
    }
    case 3: {
      // Counts down by two each half period; an odd count spends one clock
      // more in the high half.
      int64_t period = std::max<int64_t>(n, 2);
      int64_t phase = e % period;
      int64_t high_half = (period + 1) / 2;
      int64_t step = phase < high_half ? phase : phase - high_half;
      value = (period & ~int64_t{1}) - 2 * step;
      break;
    }
    default:
      break;
  }
  value %= modulus;
  if (value < 0) value += modulus;
  return c.bcd ? ToBcd(static_cast<uint32_t>(value)) : static_cast<uint16_t>(value);
}

bool I8254::Output(const Channel& c) const {
  // After a control word the output is low in mode 0 and high otherwise.
  if (!c.loaded) return c.mode != 0;
  int64_t n = c.count;
  int64_t e = Elapsed(c);
  // Before the loading clock the output is as the control word left it; in
  // mode 1 it goes low on that clock.
  if (e < 0) return c.mode != 0;
  switch (c.mode) {
    case 0:
      return e >= n;
    case 1:
      return !c.triggered || e >= n;
    case 2: {
      if (!c.gate) return true;
      int64_t period = std::max<int64_t>(n, 2);
      return e % period != period - 1;
    }
    case 3: {
      if (!c.gate) return true;
      int64_t period = std::max<int64_t>(n, 2);
      return e % period < (period + 1) / 2;
    }
    case 4:
      return e != n;
    case 5:
      return !c.triggered || e != n;
    default:
      return true;
  }
}

uint8_t I8254::Status(const Channel& c) const {
  return static_cast<uint8_t>((Output(c) ? 0x80 : 0) | (c.null_count ? 0x40 : 0) | c.access << 4 |
                              c.mode << 1 | (c.bcd ? 1 : 0));
}

uint8_t I8254::ReadByte(Channel& c, bool peek) {
  if (c.status_latched) {
    if (!peek) c.status_latched = false;
    return c.status;
  }
  uint16_t value = c.count_latched ? c.latch : CurrentCount(c);
  bool& high_next = c.count_latched ? c.latch_high_next : c.read_high_next;
  bool high = c.access == 2 || (c.access == 3 && high_next);
  if (!peek) {
    if (c.access == 3) high_next = !high_next;
    // A latch holds until every byte its access mode reads has been read.
    if (c.count_latched && (c.access != 3 || !high_next)) c.count_latched = false;
  }
  return static_cast<uint8_t>(high ? value >> 8 : value & 0xFF);
}

uint8_t I8254::Peek(uint16_t offset) {
  if (offset >= 3) return 0xFF;
  return ReadByte(channels_[offset], true);
}

uint8_t I8254::Read(uint16_t offset) {
  if (offset >= 3) return 0xFF;
  return ReadByte(channels_[offset], false);
}

void I8254::Write(uint16_t offset, uint8_t value) {
  if (offset == 3) {
    WriteControl(value);
  } else if (offset < 3) {
    WriteCount(offset, value);
  }
}

void I8254::LatchCount(Channel& c) {
  if (c.count_latched) return;  // a second latch before the read is ignored
  c.latch = CurrentCount(c);
  c.count_latched = true;
  c.latch_high_next = false;
}

void I8254::WriteControl(uint8_t value) {
  int select = value >> 6;
  if (select == kReadBack) {
    for (int i = 0; i < 3; ++i) {
      if (!(value & (2 << i))) continue;
      Channel& c = channels_[i];
      if (!(value & kReadBackNoCount)) LatchCount(c);
      if (!(value & kReadBackNoStatus) && !c.status_latched) {
        c.status = Status(c);
        c.status_latched = true;
      }
    }
    return;
  }
  Channel& c = channels_[select];
  int access = (value >> 4) & 3;
  if (access == 0) {
    LatchCount(c);
    return;
  }
  int mode = (value >> 1) & 7;
  if (mode >= 6) mode -= 4;  // 110 and 111 are modes 2 and 3
  c.access = access;
  c.mode = mode;
  c.bcd = (value & 1) != 0;
  c.loaded = false;
  c.null_count = true;
  c.triggered = false;
  c.running = false;
  c.base_ticks = 0;
  c.write_high_next = false;
  c.read_high_next = false;
  c.count_latched = false;
  c.status_latched = false;
  if (select == 0) ScheduleIrq0();
}

void I8254::WriteCount(int index, uint8_t value) {
  Channel& c = channels_[index];
  switch (c.access) {
    case 1:
      LoadCount(index, value);
      return;
    case 2:
      LoadCount(index, static_cast<uint16_t>(value << 8));
      return;
    default:
      if (!c.write_high_next) {
        c.write_low = value;
        c.write_high_next = true;
        // In mode 0 the first byte already stops the count.
        if (c.mode == 0) {
          Pause(c);
          if (index == 0) ScheduleIrq0();
        }
        return;
      }
      c.write_high_next = false;
      LoadCount(index, static_cast<uint16_t>(c.write_low | value << 8));
      return;
  }
}

void I8254::LoadCount(int index, uint16_t raw) {
  Channel& c = channels_[index];
  uint32_t count = c.bcd ? FromBcd(raw) : raw;
  if (count == 0) count = c.bcd ? 10000 : 0x10000;
  c.count = count;
  c.loaded = true;
  c.null_count = false;
  // The chip takes a new count in modes 2 and 3 at the end of the running
  // period; here it starts at once, which the BIOS (it programs counts
  // while the gate is low or once at start) cannot tell apart.
  if (c.mode == 1 || c.mode == 5) {
    c.triggered = false;
    c.running = false;
    c.base_ticks = 0;
  } else if (c.gate) {
    Restart(c);
  } else {
    // Modes 0 and 4 load the count while the gate is low and count once it
    // rises; modes 2 and 3 load it again when the gate rises.
    c.base_ticks = 0;
    c.running = false;
  }
  if (index == 0) ScheduleIrq0();
}

void I8254::Restart(Channel& c) {
  c.base_ticks = -1;  // the next clock loads the count
  c.run_from = TickAt(scheduler_.Now());
  c.running = true;
}

void I8254::Pause(Channel& c) {
  if (!c.running) return;
  c.base_ticks = Elapsed(c);
  c.running = false;
}

void I8254::Resume(Channel& c) {
  if (c.running) return;
  c.run_from = TickAt(scheduler_.Now());
  c.running = true;
}

void I8254::SetGate2(bool high) {
  Channel& c = channels_[2];
  if (high == c.gate) return;
  c.gate = high;
  if (!c.loaded) return;
  if (high) {
    switch (c.mode) {
      case 1:
      case 5:
        c.triggered = true;
        Restart(c);
        break;
      case 2:
      case 3:
        Restart(c);  // a rising gate reloads the count
        break;
      default:
        Resume(c);
        break;
    }
  } else if (c.mode != 1 && c.mode != 5) {
    Pause(c);
  }
}

void I8254::ScheduleIrq0() {
  scheduler_.Cancel(irq0_event_);
  irq0_event_ = 0;
  const Channel& c = channels_[0];
  if (!c.loaded || !c.running) return;
  int64_t n = c.count;
  int64_t e = Elapsed(c);
  int64_t next = -1;  // elapsed clocks at the next rising output edge
  switch (c.mode) {
    case 0:
    case 1:
      if (e < n) next = n;
      break;
    case 2:
    case 3: {
      int64_t period = std::max<int64_t>(n, 2);
      next = (e / period + 1) * period;
      break;
    }
    default:  // 4 and 5: the output is low for one clock at the count's end
      if (e < n + 1) next = n + 1;
      break;
  }
  if (next < 0) return;
  Nanos at = TimeOfTick(c.run_from + (next - c.base_ticks));
  irq0_event_ = scheduler_.ScheduleAt(at, [this] { OnIrq0Edge(); });
}

void I8254::OnIrq0Edge() {
  irq0_event_ = 0;
  irq0_.Pulse();
  ScheduleIrq0();
}

}  // namespace machine
