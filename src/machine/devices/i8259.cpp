#include "machine/devices/i8259.h"

namespace machine {

namespace {
constexpr uint8_t kIcw1 = 0x10;              // command port: bit 4 marks ICW1
constexpr uint8_t kIcw1NeedIcw4 = 0x01;      // IC4
constexpr uint8_t kIcw1Single = 0x02;        // SNGL: no cascade, no ICW3
constexpr uint8_t kIcw1Level = 0x08;         // LTIM: level-triggered inputs
constexpr uint8_t kIcw4AutoEoi = 0x02;       // AEOI
constexpr uint8_t kIcw4Sfnm = 0x10;          // special fully nested mode
constexpr uint8_t kOcw3 = 0x08;              // command port with bit 4 clear: bit 3 marks OCW3
constexpr uint8_t kOcw3ReadRegister = 0x02;  // RR: bit 0 then chooses ISR (1) or IRR (0)
constexpr uint8_t kOcw3Poll = 0x04;
constexpr uint8_t kOcw3SetSpecialMask = 0x40;  // ESMM: bit 5 then sets or clears it
constexpr uint8_t kOcw3SpecialMask = 0x20;
constexpr int kSpuriousLevel = 7;

uint8_t Bit(int irq) { return static_cast<uint8_t>(1u << irq); }
}  // namespace

void I8259::Reset() {
  irr_ = 0;
  isr_ = 0;
  imr_ = 0xFF;
  vector_base_ = 0;
  lowest_priority_ = 7;
  init_step_ = 0;
  single_ = false;
  icw4_needed_ = false;
  level_triggered_ = false;
  auto_eoi_ = false;
  rotate_on_aeoi_ = false;
  special_fully_nested_ = false;
  special_mask_ = false;
  read_isr_ = false;
  poll_ = false;
  icw3_ = 0;
  // lines_ is what the devices drive; a chip reset does not change it.
  Changed();
}

void I8259::SetLine(int irq, bool level) {
  if (irq < 0 || irq > 7) return;
  uint8_t bit = Bit(irq);
  bool was = (lines_ & bit) != 0;
  if (level) {
    lines_ |= bit;
  } else {
    lines_ &= static_cast<uint8_t>(~bit);
  }
  if (level_triggered_) {
    irr_ = static_cast<uint8_t>((irr_ & ~bit) | (level ? bit : 0));
  } else if (level && !was) {
    // The request stays latched until acknowledged even when the line
    // falls again: AT devices give short pulses, and a chip that needed the
    // line held until INTA would lose them in a model without bus cycles.
    irr_ |= bit;
  }
  Changed();
}

int I8259::HighestInService() const {
  int best = -1;
  for (int irq = 0; irq < 8; ++irq) {
    if ((isr_ & Bit(irq)) && (best < 0 || Priority(irq) < Priority(best))) best = irq;
  }
  return best;
}

int I8259::ResolvePending() const {
  if (init_step_ != 0) return -1;
  uint8_t requests = irr_ & static_cast<uint8_t>(~imr_);
  // In special mask mode a level in service holds back only itself: the
  // resolver passes over it to the other requests, lower ones included.
  if (special_mask_) requests &= static_cast<uint8_t>(~isr_);
  int best = -1;
  for (int irq = 0; irq < 8; ++irq) {
    if ((requests & Bit(irq)) && (best < 0 || Priority(irq) < Priority(best))) best = irq;
  }
  if (best < 0) return -1;
  if (special_mask_) return best;
  int in_service = HighestInService();
  if (in_service >= 0) {
    bool cascade_input = !single_ && !slave_ && (icw3_ & Bit(best)) != 0;
    // A slave's higher request may pass its own in-service cascade level
    // only in special fully nested mode.
    bool passes = special_fully_nested_ && cascade_input && in_service == best;
    if (Priority(in_service) <= Priority(best) && !passes) return -1;
  }
  return best;
}

uint8_t I8259::Acknowledge() {
  int irq = PendingIrq();
  if (irq < 0) return static_cast<uint8_t>(vector_base_ + kSpuriousLevel);
  if (!level_triggered_) irr_ &= static_cast<uint8_t>(~Bit(irq));
  if (auto_eoi_) {
    if (rotate_on_aeoi_) lowest_priority_ = irq;
  } else {
    isr_ |= Bit(irq);
  }
  Changed();
  return static_cast<uint8_t>(vector_base_ + irq);
}

uint8_t I8259::PollValue() const {
  int irq = PendingIrq();
  return irq < 0 ? 0x00 : static_cast<uint8_t>(0x80 | irq);
}

uint8_t I8259::Peek(uint16_t offset) {
  if (offset & 1) return imr_;
  if (poll_) return PollValue();
  return read_isr_ ? isr_ : irr_;
}

uint8_t I8259::Read(uint16_t offset) {
  if (!(offset & 1) && poll_) {
    // A poll read is the acknowledge cycle done by the program.
    poll_ = false;
    uint8_t value = PollValue();
    if (value & 0x80) Acknowledge();
    return value;
  }
  return Peek(offset);
}

void I8259::Write(uint16_t offset, uint8_t value) {
  if (offset & 1) {
    WriteData(value);
  } else {
    WriteCommand(value);
  }
  Changed();
}

void I8259::WriteCommand(uint8_t value) {
  if (value & kIcw1) {
    // ICW1 starts initialisation from a clean state: the mask opens, the
    // edge latches, ISR, priority and special modes are cleared.
    imr_ = 0;
    isr_ = 0;
    irr_ = 0;
    lowest_priority_ = 7;
    special_mask_ = false;
    read_isr_ = false;
    poll_ = false;
    auto_eoi_ = false;
    rotate_on_aeoi_ = false;
    special_fully_nested_ = false;
    icw4_needed_ = (value & kIcw1NeedIcw4) != 0;
    single_ = (value & kIcw1Single) != 0;
    level_triggered_ = (value & kIcw1Level) != 0;
    if (level_triggered_) irr_ = lines_;
    init_step_ = 2;
    return;
  }
  if (value & kOcw3) {
    if (value & kOcw3SetSpecialMask) special_mask_ = (value & kOcw3SpecialMask) != 0;
    if (value & kOcw3ReadRegister) read_isr_ = (value & 0x01) != 0;
    poll_ = (value & kOcw3Poll) != 0;
    return;
  }
  Ocw2(value);
}

void I8259::Ocw2(uint8_t value) {
  int level = value & 7;
  switch (value >> 5) {
    case 0b001: {  // non-specific EOI
      int irq = HighestInService();
      if (irq >= 0) isr_ &= static_cast<uint8_t>(~Bit(irq));
      break;
    }
    case 0b011:  // specific EOI
      isr_ &= static_cast<uint8_t>(~Bit(level));
      break;
    case 0b101: {  // rotate on non-specific EOI
      int irq = HighestInService();
      if (irq >= 0) {
        isr_ &= static_cast<uint8_t>(~Bit(irq));
        lowest_priority_ = irq;
      }
      break;
    }
    case 0b111:  // rotate on specific EOI
      isr_ &= static_cast<uint8_t>(~Bit(level));
      lowest_priority_ = level;
      break;
    case 0b110:  // set priority: `level` becomes the lowest
      lowest_priority_ = level;
      break;
    case 0b100:
      rotate_on_aeoi_ = true;
      break;
    case 0b000:
      rotate_on_aeoi_ = false;
      break;
    default:  // 010: no operation
      break;
  }
}

void I8259::WriteData(uint8_t value) {
  switch (init_step_) {
    case 2:
      // 8086 mode: the low three bits of the vector are the IR level.
      vector_base_ = value & 0xF8;
      init_step_ = !single_ ? 3 : (icw4_needed_ ? 4 : 0);
      return;
    case 3:
      icw3_ = value;
      init_step_ = icw4_needed_ ? 4 : 0;
      return;
    case 4:
      // Bit 0 (8086 mode) is taken as set: the machine has no 8080 mode
      // to offer, and buffered mode changes nothing a program can see.
      auto_eoi_ = (value & kIcw4AutoEoi) != 0;
      special_fully_nested_ = (value & kIcw4Sfnm) != 0;
      init_step_ = 0;
      return;
    default:
      imr_ = value;
      return;
  }
}

// ---- the pair ----

PicPair::PicPair() {
  slave_.slave_ = true;
  slave_.on_change_ = [this] { UpdateCascade(); };
}

void PicPair::UpdateCascade() { master_.SetLine(2, slave_.PendingIrq() >= 0); }

void PicPair::SetIrq(int irq, bool level) {
  if (irq == 2) irq = 9;  // the bus's IRQ2 pin is wired to the slave's IR1 on the AT
  if (irq >= 0 && irq < 8) {
    master_.SetLine(irq, level);
  } else if (irq >= 8 && irq < 16) {
    slave_.SetLine(irq - 8, level);
  }
}

bool PicPair::HasRequest() const { return master_.PendingIrq() >= 0; }

uint8_t PicPair::Acknowledge() {
  int irq = master_.PendingIrq();
  uint8_t vector = master_.Acknowledge();
  bool cascade = irq >= 0 && !master_.single_ && (master_.icw3_ & (1u << irq)) != 0;
  // The slave named by the master's cascade address supplies the vector.
  if (cascade) return slave_.Acknowledge();
  return vector;
}

uint16_t PicPair::Lines() const {
  constexpr uint8_t kCascadeInput = 0x04;
  return static_cast<uint16_t>((master_.lines() & ~kCascadeInput) | (slave_.lines() << 8));
}

void PicPair::Reset() {
  master_.Reset();
  slave_.Reset();
}

}  // namespace machine
